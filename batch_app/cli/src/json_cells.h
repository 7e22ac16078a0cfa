// The cells of a document as JSON: one document per source (json) or one line per cell (jsonl),
// both written as the walk goes, so that memory holds one cell, never the document. Their shape
// is the schema in schema/sheetmill-cells.schema.json; JSON is always UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_output.h"
#include "sheetmill/cells.h"

namespace sheetmill::cli {

// What the document says of its source before any sheet.
struct SourceFacts {
  std::string file;    // as named on the command line
  std::string format;  // the detected Lotus format
  std::vector<std::pair<std::string, std::string>> properties;  // name, value; the set ones
};

// The JSON text of one event of the walk, without the sheet it belongs to.
std::string CellEventJson(const CellEvent& event);

// JSON text on its way to the output, written on in large chunks. Room is made before a piece
// is put through a cursor, so that the piece's own fields need no check.
class JsonBuffer {
 public:
  explicit JsonBuffer(ByteOutput& output) : output_(output) {}
  // Where up to `most` more bytes go; Commit says where the bytes put there end.
  char* Room(size_t most);
  void Commit(char* end);
  // False when a write of a full chunk failed.
  bool Append(std::string_view text);
  bool FlushWhenFull();
  // Writes what waits; false when this or an earlier write failed.
  bool Flush();
  bool failed() const { return failed_; }

 private:
  ByteOutput& output_;
  std::vector<char> bytes_;
  size_t used_ = 0;
  bool failed_ = false;
};

class JsonCellDocument {
 public:
  JsonCellDocument(ByteOutput& output, const SourceFacts& facts);
  bool Take(const CellEvent& event);
  // Closes the document; false when any write failed.
  bool Finish();

 private:
  bool OpenSheet(const CellEvent& event);
  bool CloseSheet();
  bool Write(std::string_view text);
  bool Flush();

  JsonBuffer buffer_;
  int sheet_ = -1;  // the sheet open now; -1 before the first
  bool firstSheet_ = true;
  bool firstCell_ = true;
  // Notes, text boxes and print texts follow their sheet's cells; a sheet has few of them.
  std::vector<std::string> notes_, textBoxes_, printTexts_;
};

class JsonCellLines {
 public:
  JsonCellLines(ByteOutput& output, std::string_view file);
  // One line for each cell, note, text box and print text; nothing for the start of a sheet.
  bool Take(const CellEvent& event);
  // Writes the lines still waiting; false when the output failed.
  bool Flush();

 private:
  void StartSheet(const CellEvent& event);

  JsonBuffer buffer_;
  std::string file_;       // as a JSON string
  int sheet_ = -1;
  std::string sheetName_;  // as a JSON string
  std::string cellLead_;   // the fields a cell's line of this sheet begins with
};

}  // namespace sheetmill::cli
