/*
 * Turns a chain of calls into the records of a format block, and builds the bodies of text boxes
 * and print texts. The block writer keeps its current depth between calls: run and ref move to the
 * depth they are given, while code and id write wherever the last call left off, so they must come
 * right after their run. end() has to come last, as it writes the closing record and returns to
 * depth 0.
 */
#include "format_records.h"

namespace gridquill_test {

using fixtures::ByteWriter;

FormatBlockWriter::FormatBlockWriter(Lotus123Stream& stream, uint16_t blockType, bool version97)
    : stream_(stream), blockType_(blockType), version97_(version97) {
  at(1);
  stream_.record(blockType_, {});
}

FormatBlockWriter& FormatBlockWriter::at(int depth) {
  // At most one of the two loops runs, and staying at the same depth writes no record.
  for (; depth_ < depth; ++depth_)
    stream_.nestIn();
  for (; depth_ > depth; --depth_)
    stream_.nestOut();
  return *this;
}

FormatBlockWriter& FormatBlockWriter::run(int depth, uint32_t length) {
  at(depth);
  ByteWriter body;
  if (version97_) {
    body.u16(static_cast<uint16_t>(length));
  } else {
    body.u32(length);
  }
  stream_.record(kFmtRun, body.data());
  return *this;
}

FormatBlockWriter& FormatBlockWriter::code(uint32_t formatCode) {
  stream_.record(kFmtCode, ByteWriter().u32(formatCode).data());
  return *this;
}

FormatBlockWriter& FormatBlockWriter::id(uint16_t id) {
  stream_.record(kFmtId, ByteWriter().u16(id).data());
  return *this;
}

FormatBlockWriter& FormatBlockWriter::ref(int depth, uint16_t id) {
  at(depth);
  stream_.record(kFmtRef, ByteWriter().u16(id).data());
  return *this;
}

void FormatBlockWriter::end() {
  at(1);
  stream_.record(blockType_, {});
  at(0);
}

Bytes TextBoxBody(std::string_view firstName, std::string_view secondName, uint16_t textLength) {
  ByteWriter body;
  body.zeros(14);
  // The count includes the NUL. An empty name is a count of 0 with no bytes after it, not a lone
  // NUL.
  body.u16(firstName.empty() ? 0 : static_cast<uint16_t>(firstName.size() + 1));
  if (!firstName.empty()) body.textz(firstName);
  body.zeros(88);
  body.u16(secondName.empty() ? 0 : static_cast<uint16_t>(secondName.size() + 1));
  if (!secondName.empty()) body.textz(secondName);
  body.zeros(4).u16(textLength).zeros(2);
  return body.take();
}

Bytes TextChunkBody(std::string_view text) {
  return ByteWriter().textz(text).take();
}

void AppendTextBox(Lotus123Stream& stream, std::string_view firstName, std::string_view secondName,
                   const std::vector<std::string_view>& chunks) {
  size_t textLength = 0;
  for (auto chunk : chunks)
    textLength += chunk.size() + 1;
  stream.record(kTextBox, TextBoxBody(firstName, secondName, static_cast<uint16_t>(textLength)));
  for (auto chunk : chunks)
    stream.record(kTextChunk, TextChunkBody(chunk));
}

Bytes PrintTextBody(std::string_view text) {
  return ByteWriter().u8(0).u16(static_cast<uint16_t>(text.size())).text(text).take();
}

}  // namespace gridquill_test
