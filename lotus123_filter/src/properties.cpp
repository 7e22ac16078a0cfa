/*
 * Renders document information values as text, converts them to the caller's encoding and puts
 * them in the slots of DocProperties. ExtractProperties opens the context, takes version and code
 * group from the file's head and starts the directory load; StoreDocInfoValue handles one labelled
 * value. Each value passes through three buffers of the shared context: raw content in text, its
 * rendering in piece, the converted bytes in conversion. The next value overwrites them, so a
 * result must be stored before another is read.
 */
#include "container.h"
#include "properties.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "date_format.h"
#include "layout.h"
#include "lotus_common/byte_reader.h"
#include "lotus_common/doc_info.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr size_t kLongestContent = 65537;

using lotus::DocInfoKind;
// The kind decides how ValueText reads the stored bytes, so it must match the file's layout for
// that label. A label without an entry is rendered as text and has no slot.
constexpr lotus::DocInfoLabel kLabels[] = {
    {"Title", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(title)},
    {"Subject", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(subject)},
    {"Author", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(author)},
    {"Keywords", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(keywords)},
    {"Comments", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(comments)},
    {"Last Revisor", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(lastRevisor)},
    {"Revisions", DocInfoKind::kText, LOTUS_DOC_INFO_SLOT(revisions)},
    {"Revisions Count", DocInfoKind::kCount, LOTUS_DOC_INFO_SLOT(revisionsCount)},
    {"Editing Time", DocInfoKind::kCount, LOTUS_DOC_INFO_SLOT(editingTime)},
    {"Last Printed Date", DocInfoKind::kDate, LOTUS_DOC_INFO_SLOT(lastPrintedDate)},
};

using lotus::U16At;
using lotus::U32At;

// The value as text: text as read (up to its NUL), numbers and dates written out.
size_t ValueText(const uint8_t* content, size_t length, DocInfoKind kind, char* out,
                 size_t outSize) {
  switch (kind) {
    case DocInfoKind::kText: {
      // Content without a NUL counts in full. The result gets no terminator, so callers must use
      // the returned length.
      const void* end = std::memchr(content, 0, length);
      size_t textLength = end ? size_t(static_cast<const uint8_t*>(end) - content) : length;
      std::memcpy(out, content, std::min(textLength, outSize));
      return std::min(textLength, outSize);
    }
    case DocInfoKind::kCount: {
      // Two bytes are read as 16 bits, any other length as 32. The value prints as signed:
      // 0xFFFFFFFF gives "-1".
      uint32_t number = length == 2 ? U16At(content) : U32At(content);
      return size_t(std::snprintf(out, outSize, "%i", int(number)));
    }
    case DocInfoKind::kDate: {
      // Ten bytes: a 32-bit day number, then hour, minute and second as 16-bit fields. Y1900 99,
      // month 0, day 5 with 13, 7, 9 gives "1999-01-05 13:07:09", as months count from 0.
      BrokenDownDate date = SplitDayNumber(U32At(content));
      return size_t(std::snprintf(out, outSize, "%4i-%02i-%02i %02i:%02i:%02i", date.Y1900 + 1900,
                                  date.month + 1, date.day, int(U16At(content + 4)),
                                  int(U16At(content + 6)), int(U16At(content + 8))));
    }
    case DocInfoKind::kDateTime:  // kinds of the WK3/WK4 format
    case DocInfoKind::kMinutes:
      break;
  }
  // A length of 0 makes StoreDocInfoValue skip the value without an error.
  return 0;
}

}  // namespace

int StoreDocInfoValue(FilterContext& context, DocProperties* properties, CbFile* file,
                      const lotus::ValueSegment& value, std::string_view label) {
  size_t contentLength = 0;
  uint8_t* content = context.text;
  int status = lotus::ReadDocInfoValue(file, value, content, kLongestContent, contentLength);
  if (status != kStatusOk || contentLength == 0) return status;
  const lotus::DocInfoLabel* known = lotus::FindDocInfoLabel(kLabels, label);
  DocInfoKind kind = known ? known->kind : DocInfoKind::kText;
  char* valueText = reinterpret_cast<char*>(context.piece);
  size_t textLength = ValueText(content, contentLength, kind, valueText, kTextBufferSize);
  if (textLength == 0) return kStatusOk;
  // Unknown labels are converted too: a converter that cannot be opened fails the call.
  status = ConvertText(context, reinterpret_cast<uint8_t*>(valueText), int(textLength),
                       PieceCharset::kSource);
  if (status != kStatusOk) return status;
  // Without a record the conversion has still run, so its errors reach the caller either way.
  if (known && properties) {
    lotus::StoreDocInfo(*properties, *known, context.conversion,
                        size_t(std::max(context.convertedLength, 0)));
  }
  return kStatusOk;
}

int ExtractProperties(const char* sourcePath, const ExtractOptions* options,
                      DocProperties* properties, const LocaleInfo* locale) {
  // Cleared before the options are checked, so a refused call also leaves an empty record.
  if (properties) std::memset(properties, 0, sizeof *properties);
  if (!options) return kStatusOtherError;
  FilterContext context;
  context.remember(options, locale, nullptr);
  int status = OpenFilterContext(context, sourcePath, sourcePath);
  context.converter.skipByteOrderMark();  // property texts never open with one
  if (status != kStatusOk) return FinishCall(context, status);
  uint8_t head[64];
  // A file shorter than 64 bytes is not refused here: version and code group keep their earlier
  // values and the directory load decides the status.
  if (FileRead(head, 1, sizeof head, context.call.source()) == sizeof head) {
    if (U16At(head) != 0) {
      context.codeGroup = 10;
    } else {
      context.fileVersion = head[18];
      context.codeGroup = head[20];
    }
  }
  status = LoadBentoDirectory(context, properties, true);
  return FinishCall(context, status);
}

}  // namespace gridquill
