// nlohmann-json (Debian's nlohmann-json3-dev) writes the JSON: it is header-only, escapes every
// string correctly, keeps the keys in the order given (ordered_json) and replaces bytes that
// are not UTF-8 instead of writing invalid JSON.
#include "json_cells.h"

#include <cmath>
#include <utility>
#include <nlohmann/json.hpp>

#include "cell_values.h"

namespace sheetmill::cli {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string_view TextOf(const char* text, size_t length) {
  return text ? std::string_view(text, length) : std::string_view();
}

Json StoredValue(const CellEvent& event) {
  if (event.text) return std::string(TextOf(event.text, event.textLength));
  if (event.kind == kCellError || event.kind == kCellNotAvailable) return nullptr;
  if (!std::isfinite(event.number)) return nullptr;
  return event.number;
}

Json FormatOf(const CellEvent& event) {
  Json format = {{"kind", FormatKindName(event.formatKind)}};
  if (event.decimals >= 0) format["decimals"] = event.decimals;
  return format;
}

void AddPlace(Json& json, const CellEvent& event) {
  json["address"] = CellAddress(event.row, event.column);
  json["row"] = event.row + 1;
  json["column"] = event.column + 1;
}

Json CellJson(const CellEvent& event) {
  Json cell;
  AddPlace(cell, event);
  cell["kind"] = CellKindName(event.kind);
  cell["value"] = StoredValue(event);
  if (event.exactNumber) cell["exact"] = event.exactNumber;
  bool dated = event.formatKind == kFormatDate || event.formatKind == kFormatTime;
  if (dated && !event.text) {
    if (auto iso = IsoDateTime(event.number, event.formatKind == kFormatTime)) cell["iso"] = *iso;
  }
  cell["shown"] = std::string(TextOf(event.shown, event.shownLength));
  cell["format"] = FormatOf(event);
  return cell;
}

Json EventJson(const CellEvent& event) {
  if (event.event == kCellEventCell) return CellJson(event);
  Json json;
  // A note belongs to a cell, or (a two-string record) to the sheet alone.
  if (event.event == kCellEventNote && event.row >= 0 && event.column >= 0) AddPlace(json, event);
  json["text"] = std::string(TextOf(event.text, event.textLength));
  return json;
}

std::string Joined(const std::vector<std::string>& objects) {
  std::string joined;
  for (const std::string& object : objects)
    joined += (joined.empty() ? "\n    " : ",\n    ") + object;
  return "[" + joined + "]";
}

}  // namespace

std::string CellEventJson(const CellEvent& event) {
  return Dump(EventJson(event));
}

JsonCellDocument::JsonCellDocument(ByteOutput& output, const SourceFacts& facts)
    : output_(output) {
  Json properties = Json::object();
  for (const auto& [name, value] : facts.properties)
    properties[name] = value;
  std::string head = "{\"file\": " + Dump(facts.file) + ",\n \"format\": " + Dump(facts.format) +
                     ",\n \"properties\": " + Dump(properties) + ",\n \"sheets\": [";
  Write(head);
}

bool JsonCellDocument::Take(const CellEvent& event) {
  if (event.sheet != sheet_ && !OpenSheet(event)) return false;
  switch (event.event) {
    case kCellEventCell:
      return Write((std::exchange(firstCell_, false) ? "\n   " : ",\n   ") +
                   CellEventJson(event));
    case kCellEventNote:
      notes_.push_back(CellEventJson(event));
      break;
    case kCellEventTextBox:
      textBoxes_.push_back(CellEventJson(event));
      break;
    case kCellEventPrintText:
      printTexts_.push_back(CellEventJson(event));
      break;
  }
  return !failed_;
}

bool JsonCellDocument::OpenSheet(const CellEvent& event) {
  if (sheet_ >= 0 && !CloseSheet()) return false;
  sheet_ = event.sheet;
  firstCell_ = true;
  std::string name = event.sheetName ? event.sheetName : "";
  return Write(std::string(std::exchange(firstSheet_, false) ? "\n  " : ",\n  ") +
               "{\"index\": " + std::to_string(event.sheet) + ", \"name\": " + Dump(name) +
               ", \"cells\": [");
}

bool JsonCellDocument::CloseSheet() {
  std::string tail = "],\n   \"notes\": " + Joined(notes_) + ",\n   \"textBoxes\": " +
                     Joined(textBoxes_) + ",\n   \"printTexts\": " + Joined(printTexts_) + "}";
  notes_.clear();
  textBoxes_.clear();
  printTexts_.clear();
  return Write(tail);
}

bool JsonCellDocument::Finish() {
  if (sheet_ >= 0) CloseSheet();
  return Write("]}\n");
}

bool JsonCellDocument::Write(std::string_view text) {
  failed_ = failed_ || !output_.Write(text);
  return !failed_;
}

bool JsonCellLines::Take(const CellEvent& event) {
  if (CellEventName(event.event).empty()) return true;
  Json line;
  line["file"] = file_;
  line["sheet"] = event.sheetName ? event.sheetName : "";
  line["sheetIndex"] = event.sheet;
  line["event"] = CellEventName(event.event);
  line.update(EventJson(event));
  return output_.Write(Dump(line) + "\n");
}

}  // namespace sheetmill::cli
