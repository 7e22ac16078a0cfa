// nlohmann-json (Debian's nlohmann-json3-dev) writes the document's head and is what the tests
// read the JSON back with: it is header-only, escapes every string correctly and replaces bytes
// that are not UTF-8 instead of writing invalid JSON. The cells, millions in a large workbook,
// are written field by field instead: building a tree of each cell cost ten times the walk
// itself. A cell's JSON goes straight into the output's buffer through a cursor, after room was
// made for the most it can take, so that no field checks for room or allocates. Its strings are
// checked and escaped as nlohmann-json does it, with ICU's UTF-8 macros.
#include "json_cells.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "cell_values.h"

namespace sheetmill::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kWriteChunk = 256 * 1024;

std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr size_t kMostPerByte = 6;  // a control character becomes \u00XX

// The bytes a JSON string cannot hold as they are, and those that begin a character of more
// than one byte, which is checked.
constexpr auto kEscapeTable = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[size_t(c)] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  return table;
}();

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* PutEscapedCharacter(char* at, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      return Put(at, "\\\"");
    case '\\':
      return Put(at, "\\\\");
    case '\n':
      return Put(at, "\\n");
    case '\r':
      return Put(at, "\\r");
    case '\t':
      return Put(at, "\\t");
  }
  at = Put(at, "\\u00");
  *at++ = kHex[c >> 4];
  *at++ = kHex[c & 15];
  return at;
}

// The text as a JSON string at `at`, which has room for kMostPerByte bytes a byte and the
// quotes: quotes, backslashes and control characters escaped, every byte that does not belong
// to a UTF-8 character replaced by U+FFFD. Runs of plain characters are copied whole.
char* PutString(char* at, std::string_view text) {
  *at++ = '"';
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = int32_t(text.size());
  for (int32_t i = 0; i < length;) {
    int32_t run = i;
    while (run < length && !kEscapeTable[bytes[run]]) ++run;
    at = Put(at, text.substr(size_t(i), size_t(run - i)));
    if ((i = run) >= length) break;
    if (bytes[i] < 0x80) {
      at = PutEscapedCharacter(at, bytes[i++]);
      continue;
    }
    int32_t start = i;
    UChar32 character;
    U8_NEXT(bytes, i, length, character);
    at = Put(at, character < 0 ? kReplacement : text.substr(size_t(start), size_t(i - start)));
  }
  *at++ = '"';
  return at;
}

char* PutInteger(char* at, long value) {
  return std::to_chars(at, at + 24, value).ptr;
}

// "B3": the column's letters, then the row's number, both from 1.
char* PutAddress(char* at, int row, int column) {
  char letters[8];
  char* first = std::end(letters);
  for (int rest = column + 1; rest > 0 && first > letters; rest = (rest - 1) / 26)
    *--first = char('A' + (rest - 1) % 26);
  at = Put(at, std::string_view(first, size_t(std::end(letters) - first)));
  return PutInteger(at, long(row) + 1);
}

std::string_view Text(const char* text, size_t length) {
  return text ? std::string_view(text, length) : std::string_view();
}

// The most bytes the fields of a cell take beside the strings that come with it.
constexpr size_t kMostOfCellFields = 512;

size_t MostOfCell(const CellEvent& event) {
  size_t strings = (event.text ? event.textLength : 0) + (event.shown ? event.shownLength : 0) +
                   (event.exactNumber ? std::strlen(event.exactNumber) : 0);
  return kMostOfCellFields + kMostPerByte * strings;
}

char* PutStoredValue(char* at, const CellEvent& event) {
  at = Put(at, ",\"value\":");
  if (event.text) return PutString(at, Text(event.text, event.textLength));
  if (event.kind == kCellError || event.kind == kCellNotAvailable || !std::isfinite(event.number))
    return Put(at, "null");
  return at + WriteShortestNumber(event.number, at);
}

// The fields of a cell after `{` (or after the fields a line begins with, when `afterFields`):
// its place, kind, stored value, exact number, ISO date, displayed text and format. `at` has
// room for MostOfCell; the cell's own closing brace is the caller's.
char* PutCellFields(char* at, const CellEvent& event, bool afterFields) {
  at = Put(at, afterFields ? ",\"address\":\"" : "\"address\":\"");
  at = PutAddress(at, event.row, event.column);
  at = PutInteger(Put(at, "\",\"row\":"), long(event.row) + 1);
  at = PutInteger(Put(at, ",\"column\":"), long(event.column) + 1);
  at = Put(Put(Put(at, ",\"kind\":\""), CellKindName(event.kind)), "\"");
  at = PutStoredValue(at, event);
  if (event.exactNumber) at = PutString(Put(at, ",\"exact\":"), event.exactNumber);
  bool dated = event.formatKind == kFormatDate || event.formatKind == kFormatTime;
  if (dated && !event.text) {
    char iso[kIsoDateTimeSize];
    size_t length = WriteIsoDateTime(event.number, event.formatKind == kFormatTime, iso);
    if (length > 0) at = PutString(Put(at, ",\"iso\":"), std::string_view(iso, length));
  }
  at = PutString(Put(at, ",\"shown\":"), Text(event.shown, event.shownLength));
  at = Put(Put(Put(at, ",\"format\":{\"kind\":\""), FormatKindName(event.formatKind)), "\"");
  if (event.decimals >= 0) at = PutInteger(Put(at, ",\"decimals\":"), event.decimals);
  *at++ = '}';
  return at;
}

// The text as a JSON string appended to `out`.
void AppendString(std::string& out, std::string_view text) {
  size_t used = out.size();
  out.resize(used + kMostPerByte * text.size() + 2);
  out.resize(size_t(PutString(out.data() + used, text) - out.data()));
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

void AppendPlace(ObjectWriter& object, const CellEvent& event) {
  object.String("address", CellAddress(event.row, event.column))
      .Integer("row", event.row + 1)
      .Integer("column", event.column + 1);
}

// The fields of any event but a sheet's start, after those the caller wrote already.
// A cell's are put by PutCellFields.
void AppendEventFields(ObjectWriter& object, const CellEvent& event) {
  // A note belongs to a cell, or (a two-string record) to the sheet alone.
  if (event.event == kCellEventNote && event.row >= 0 && event.column >= 0)
    AppendPlace(object, event);
  object.String("text", Text(event.text, event.textLength));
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
  if (event.event == kCellEventCell) {
    json.resize(MostOfCell(event) + 2);
    char* at = json.data();
    *at++ = '{';
    at = PutCellFields(at, event, false);
    *at++ = '}';
    json.resize(size_t(at - json.data()));
    return json;
  }
  ObjectWriter object(json);
  AppendEventFields(object, event);
  object.End();
  return json;
}

char* JsonBuffer::Room(size_t most) {
  if (bytes_.size() - used_ < most) bytes_.resize(used_ + std::max(most, kWriteChunk));
  return bytes_.data() + used_;
}

void JsonBuffer::Commit(char* end) {
  used_ = size_t(end - bytes_.data());
}

bool JsonBuffer::Append(std::string_view text) {
  Commit(Put(Room(text.size()), text));
  return used_ < kWriteChunk || Flush();
}

bool JsonBuffer::FlushWhenFull() {
  return used_ < kWriteChunk || Flush();
}

bool JsonBuffer::Flush() {
  failed_ = failed_ || !output_.Write(std::string_view(bytes_.data(), used_));
  used_ = 0;
  return !failed_;
}

JsonCellDocument::JsonCellDocument(ByteOutput& output, const SourceFacts& facts)
    : buffer_(output) {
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
      char* at = buffer_.Room(MostOfCell(event) + 8);
      at = Put(at, std::exchange(firstCell_, false) ? "\n   {" : ",\n   {");
      at = PutCellFields(at, event, false);
      *at++ = '}';
      buffer_.Commit(at);
      return buffer_.FlushWhenFull();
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
  return !buffer_.failed();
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
  return buffer_.Append(text);
}

bool JsonCellDocument::Flush() {
  return buffer_.Flush();
}

JsonCellLines::JsonCellLines(ByteOutput& output, std::string_view file)
    : buffer_(output), file_(EscapedString(file)) {}

bool JsonCellLines::Take(const CellEvent& event) {
  if (CellEventName(event.event).empty()) return true;
  if (event.sheet != sheet_ || cellLead_.empty()) StartSheet(event);
  if (event.event == kCellEventCell) {
    char* at = buffer_.Room(cellLead_.size() + MostOfCell(event) + 2);
    at = PutCellFields(Put(at, cellLead_), event, true);
    at = Put(at, "}\n");
    buffer_.Commit(at);
    return buffer_.FlushWhenFull();
  }
  std::string line;
  ObjectWriter object(line);
  object.Raw("file", file_).Raw("sheet", sheetName_).Integer("sheetIndex", event.sheet);
  object.String("event", CellEventName(event.event));
  AppendEventFields(object, event);
  object.End();
  line += '\n';
  return buffer_.Append(line);
}

// What every cell line of the sheet begins with, made once.
void JsonCellLines::StartSheet(const CellEvent& event) {
  sheet_ = event.sheet;
  sheetName_ = EscapedString(event.sheetName ? event.sheetName : "");
  cellLead_.clear();
  ObjectWriter lead(cellLead_);
  lead.Raw("file", file_).Raw("sheet", sheetName_).Integer("sheetIndex", event.sheet);
  lead.String("event", CellEventName(kCellEventCell));
}

bool JsonCellLines::Flush() {
  return buffer_.Flush();
}

}  // namespace sheetmill::cli
