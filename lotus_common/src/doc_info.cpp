/*
 * Matches a property name to its label, reads the value's bytes past their header, and stores them
 * in the DocProperties field at the label's byte offset.
 */
#include "lotus_common/doc_info.h"

#include <algorithm>
#include <cstring>

#include "sheetmill/status.h"

namespace lotus {

const DocInfoLabel* FindDocInfoLabel(std::span<const DocInfoLabel> labels, std::string_view name) {
  for (const DocInfoLabel& label : labels) {
    if (label.name == name) return &label;
  }
  return nullptr;
}

int ReadDocInfoValue(CbFile* file, const ValueSegment& value, uint8_t* buffer, size_t most,
                     size_t& length) {
  length = 0;
  std::memset(buffer, 0, kDocInfoPadding);
  // A value with nothing past its header is empty, not an error.
  if (value.length <= kDocInfoValueHeader) return sheetmill::kStatusOk;
  size_t wanted = std::min<size_t>(value.length - kDocInfoValueHeader, most);
  if (FileSeek(file, int64_t(value.offset) + kDocInfoValueHeader, 0) != 0 ||
      FileRead(buffer, 1, wanted, file) != wanted) {
    return sheetmill::kStatusInvalidLotusFile;
  }
  // The buffer needs `most` + kDocInfoPadding bytes, since these zeros follow even a value cut to
  // `most`.
  std::memset(buffer + wanted, 0, kDocInfoPadding);
  length = wanted;
  return sheetmill::kStatusOk;
}

void StoreDocInfo(DocProperties& properties, const DocInfoLabel& label, const uint8_t* text,
                  size_t length) {
  char* slot = reinterpret_cast<char*>(&properties) + label.offset;
  // The size counts the NUL: a slot of 32 keeps 31 bytes.
  length = std::min(length, label.size - 1);
  std::memcpy(slot, text, length);
  slot[length] = '\0';
}

}  // namespace lotus
