#include "properties.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "date_format.h"
#include "extraction.h"
#include "lotus_common/byte_reader.h"
#include "sheetmill/status.h"
#include "text_output.h"

namespace gridquill {
namespace {

using namespace sheetmill;

constexpr size_t kLongestContent = 65537;
constexpr size_t kValueHeader = 4;  // bytes the file keeps before every value

enum class ValueKind { kText, kNumber, kDate };

struct PropertyLabel {
  std::string_view label;
  ValueKind kind;
  size_t offset;  // slot in DocProperties
  size_t size;
};

constexpr PropertyLabel kLabels[] = {
    {"Title", ValueKind::kText, offsetof(DocProperties, title), sizeof(DocProperties::title)},
    {"Subject", ValueKind::kText, offsetof(DocProperties, subject), sizeof(DocProperties::subject)},
    {"Author", ValueKind::kText, offsetof(DocProperties, author), sizeof(DocProperties::author)},
    {"Keywords", ValueKind::kText, offsetof(DocProperties, keywords),
     sizeof(DocProperties::keywords)},
    {"Comments", ValueKind::kText, offsetof(DocProperties, comments),
     sizeof(DocProperties::comments)},
    {"Last Revisor", ValueKind::kText, offsetof(DocProperties, lastRevisor),
     sizeof(DocProperties::lastRevisor)},
    {"Revisions", ValueKind::kText, offsetof(DocProperties, revisions),
     sizeof(DocProperties::revisions)},
    {"Revisions Count", ValueKind::kNumber, offsetof(DocProperties, revisionsCount),
     sizeof(DocProperties::revisionsCount)},
    {"Editing Time", ValueKind::kNumber, offsetof(DocProperties, editingTime),
     sizeof(DocProperties::editingTime)},
    {"Last Printed Date", ValueKind::kDate, offsetof(DocProperties, lastPrintedDate),
     sizeof(DocProperties::lastPrintedDate)},
};

const PropertyLabel* FindLabel(std::string_view label) {
  for (const auto& known : kLabels) {
    if (known.label == label) return &known;
  }
  return nullptr;
}

using lotus::U16At;
using lotus::U32At;

// The value as text: text as read (up to its NUL), numbers and dates written out.
size_t ValueText(const uint8_t* content, size_t length, ValueKind kind, char* out, size_t outSize) {
  switch (kind) {
    case ValueKind::kText: {
      const void* end = std::memchr(content, 0, length);
      size_t textLength = end ? size_t(static_cast<const uint8_t*>(end) - content) : length;
      std::memcpy(out, content, std::min(textLength, outSize));
      return std::min(textLength, outSize);
    }
    case ValueKind::kNumber: {
      uint32_t number = length == 2 ? U16At(content) : U32At(content);
      return size_t(std::snprintf(out, outSize, "%i", int(number)));
    }
    case ValueKind::kDate: {
      BrokenDownDate date = SplitDayNumber(U32At(content));
      return size_t(std::snprintf(out, outSize, "%4i-%02i-%02i %02i:%02i:%02i", date.Y1900 + 1900,
                                  date.month + 1, date.day, int(U16At(content + 4)),
                                  int(U16At(content + 6)), int(U16At(content + 8))));
    }
  }
  return 0;
}

// The converted value replaces what the slot held; it is cut to keep the slot's NUL.
void StoreInSlot(const FilterContext& context, DocProperties* properties,
                 const PropertyLabel& label) {
  if (!properties) return;
  char* slot = reinterpret_cast<char*>(properties) + label.offset;
  size_t length = std::min(size_t(std::max(context.convertedLength, 0)), label.size - 1);
  std::memcpy(slot, context.conversion, length);
  slot[length] = '\0';
}

}  // namespace

int ReadDocInfoValue(FilterContext& context, DocProperties* properties, CbFile* file,
                     uint32_t offset, uint32_t length, std::string_view label) {
  if (length < kValueHeader) return kStatusOk;
  size_t contentLength = std::min<size_t>(length - kValueHeader, kLongestContent);
  if (contentLength == 0) return kStatusOk;
  uint8_t* content = context.text;
  std::memset(content, 0, 16);  // short numbers and dates read zeros behind their bytes
  if (FileSeek(file, int64_t(offset) + kValueHeader, 0) != 0 ||
      FileRead(content, 1, contentLength, file) != contentLength) {
    return kStatusInvalidLotusFile;
  }
  std::memset(content + contentLength, 0, 16);
  const PropertyLabel* known = FindLabel(label);
  ValueKind kind = known ? known->kind : ValueKind::kText;
  char* valueText = reinterpret_cast<char*>(context.piece);
  size_t textLength = ValueText(content, contentLength, kind, valueText, kTextBufferSize);
  if (textLength == 0) return kStatusOk;
  int status =
      ConvertText(context, reinterpret_cast<uint8_t*>(valueText), int(textLength), kLocaleCharset);
  if (status != kStatusOk) return status;
  if (known) StoreInSlot(context, properties, *known);
  return kStatusOk;
}

int ExtractProperties(const char* sourcePath, const ExtractOptions* options,
                      DocProperties* properties, const LocaleInfo* locale) {
  if (properties) std::memset(properties, 0, sizeof *properties);
  if (!options) return kStatusOtherError;
  FilterContext context;
  int status = OpenFilterContext(context, sourcePath, options, locale, nullptr);
  if (status != kStatusOk) return status;
  uint8_t head[64];
  if (FileRead(head, 1, sizeof head, context.source) == sizeof head) {
    if (U16At(head) != 0) {
      context.codeGroup = 10;
    } else {
      context.fileVersion = head[18];
      context.codeGroup = head[20];
    }
  }
  context.flags |= kPropertyMode;
  status = LoadBentoDirectory(context.source, context, properties, true);
  CloseFilterContext(context);
  return status;
}

}  // namespace gridquill
