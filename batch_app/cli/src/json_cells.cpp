// nlohmann-json (Debian's nlohmann-json3-dev) writes the document's head and is what the tests
// read the JSON back with: it is header-only, escapes every string correctly and replaces bytes
// that are not UTF-8 instead of writing invalid JSON. The cells, millions in a large workbook,
// are appended to a buffer field by field instead: building a tree of each cell cost ten times
// the walk itself. Their strings are checked and escaped alike, with ICU's UTF-8 macros.
#include "json_cells.h"

#include <unicode/utf8.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "cell_values.h"

namespace sheetmill::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kWriteChunk = 64 * 1024;

std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string_view TextOf(const char* text, size_t length) {
  return text ? std::string_view(text, length) : std::string_view();
}

void AppendEscapedCharacter(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
  }
  out.append("\\u00").append(1, kHex[c >> 4]).append(1, kHex[c & 15]);
}

bool NeedsEscape(uint8_t c) {
  return c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
}

// The text as a JSON string: quotes, backslashes and control characters escaped, every byte
// that does not belong to a UTF-8 character replaced by U+FFFD. Runs of plain characters are
// copied whole.
void AppendString(std::string& out, std::string_view text) {
  out += '"';
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = int32_t(text.size());
  for (int32_t i = 0; i < length;) {
    int32_t run = i;
    while (run < length && !NeedsEscape(bytes[run])) ++run;
    out.append(text.data() + i, size_t(run - i));
    if ((i = run) >= length) break;
    if (bytes[i] < 0x80) {
      AppendEscapedCharacter(out, bytes[i++]);
      continue;
    }
    int32_t start = i;
    UChar32 character;
    U8_NEXT(bytes, i, length, character);
    out.append(character < 0 ? std::string_view("\xEF\xBF\xBD")
                             : text.substr(size_t(start), size_t(i - start)));
  }
  out += '"';
}

// Fields of an object, appended in order; the keys are this program's own ASCII names.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ObjectWriter& Key(std::string_view key) {
    out_.append(first_ ? "\"" : ",\"").append(key).append("\":");
    first_ = false;
    return *this;
  }
  ObjectWriter& String(std::string_view key, std::string_view value) {
    Key(key);
    AppendString(out_, value);
    return *this;
  }
  ObjectWriter& Raw(std::string_view key, std::string_view json) {
    Key(key).out_.append(json);
    return *this;
  }
  ObjectWriter& Integer(std::string_view key, long value) {
    char text[24];
    Key(key).out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    return *this;
  }
  void End() { out_ += '}'; }

 private:
  std::string& out_;
  bool first_ = true;
};

void AppendStoredValue(ObjectWriter& object, const CellEvent& event) {
  if (event.text) {
    object.String("value", TextOf(event.text, event.textLength));
  } else if (event.kind == kCellError || event.kind == kCellNotAvailable ||
             !std::isfinite(event.number)) {
    object.Raw("value", "null");
  } else {
    object.Raw("value", ShortestNumber(event.number));
  }
}

void AppendFormat(ObjectWriter& object, std::string& out, const CellEvent& event) {
  object.Key("format");
  ObjectWriter format(out);
  format.String("kind", FormatKindName(event.formatKind));
  if (event.decimals >= 0) format.Integer("decimals", event.decimals);
  format.End();
}

void AppendPlace(ObjectWriter& object, const CellEvent& event) {
  object.String("address", CellAddress(event.row, event.column))
      .Integer("row", event.row + 1)
      .Integer("column", event.column + 1);
}

void AppendCellFields(ObjectWriter& object, std::string& out, const CellEvent& event) {
  AppendPlace(object, event);
  object.String("kind", CellKindName(event.kind));
  AppendStoredValue(object, event);
  if (event.exactNumber) object.String("exact", event.exactNumber);
  bool dated = event.formatKind == kFormatDate || event.formatKind == kFormatTime;
  if (dated && !event.text) {
    if (auto iso = IsoDateTime(event.number, event.formatKind == kFormatTime))
      object.String("iso", *iso);
  }
  object.String("shown", TextOf(event.shown, event.shownLength));
  AppendFormat(object, out, event);
}

// The fields of any event but a sheet's start, after those the caller wrote already.
void AppendEventFields(ObjectWriter& object, std::string& out, const CellEvent& event) {
  if (event.event == kCellEventCell) return AppendCellFields(object, out, event);
  // A note belongs to a cell, or (a two-string record) to the sheet alone.
  if (event.event == kCellEventNote && event.row >= 0 && event.column >= 0)
    AppendPlace(object, event);
  object.String("text", TextOf(event.text, event.textLength));
}

std::string Joined(const std::vector<std::string>& objects) {
  std::string joined;
  for (const std::string& object : objects)
    joined += (joined.empty() ? "\n    " : ",\n    ") + object;
  return "[" + joined + "]";
}

std::string EscapedString(std::string_view text) {
  std::string escaped;
  AppendString(escaped, text);
  return escaped;
}

}  // namespace

std::string CellEventJson(const CellEvent& event) {
  std::string json;
  ObjectWriter object(json);
  AppendEventFields(object, json, event);
  object.End();
  return json;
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
    case kCellEventCell: {
      buffer_.append(std::exchange(firstCell_, false) ? "\n   " : ",\n   ");
      ObjectWriter cell(buffer_);
      AppendCellFields(cell, buffer_, event);
      cell.End();
      return buffer_.size() < kWriteChunk || Flush();
    }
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
               "{\"index\": " + std::to_string(event.sheet) + ", \"name\": " +
               EscapedString(name) + ", \"cells\": [");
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
  Write("]}\n");
  return Flush();
}

bool JsonCellDocument::Write(std::string_view text) {
  buffer_.append(text);
  return buffer_.size() < kWriteChunk || Flush();
}

bool JsonCellDocument::Flush() {
  failed_ = failed_ || !output_.Write(buffer_);
  buffer_.clear();
  return !failed_;
}

JsonCellLines::JsonCellLines(ByteOutput& output, std::string_view file)
    : output_(output), file_(EscapedString(file)) {}

bool JsonCellLines::Take(const CellEvent& event) {
  if (CellEventName(event.event).empty()) return true;
  if (event.sheet != sheet_ || sheetName_.empty()) {
    sheet_ = event.sheet;
    sheetName_ = EscapedString(event.sheetName ? event.sheetName : "");
  }
  ObjectWriter line(buffer_);
  line.Raw("file", file_).Raw("sheet", sheetName_).Integer("sheetIndex", event.sheet);
  line.String("event", CellEventName(event.event));
  AppendEventFields(line, buffer_, event);
  line.End();
  buffer_ += '\n';
  return buffer_.size() < kWriteChunk || Flush();
}

bool JsonCellLines::Flush() {
  bool written = output_.Write(buffer_);
  buffer_.clear();
  return written;
}

}  // namespace sheetmill::cli
