// Turning a property record into a text file: every slot in record order, each slot's text in
// the units of the encoding it was converted to.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/status.h"

namespace sheetmill {
namespace {

size_t UnitSize(std::string_view encoding) {
  if (encoding == "ISO-10646-UCS-2" || encoding == "UTF-16") return 2;
  if (encoding == "ISO-10646-UCS-4") return 4;
  return 1;
}

bool IsZeroUnit(const char* unit, size_t unitSize) {
  for (size_t i = 0; i < unitSize; ++i) {
    if (unit[i] != 0) return false;
  }
  return true;
}

// The bytes of the slot's text, up to its first zero unit.
size_t TextLength(const char* slot, size_t slotSize, size_t unitSize) {
  size_t length = 0;
  while (length + unitSize <= slotSize && !IsZeroUnit(slot + length, unitSize)) {
    length += unitSize;
  }
  return length;
}

bool WriteSlots(std::FILE* file, const DocProperties& properties, size_t unitSize) {
  const char* record = reinterpret_cast<const char*>(&properties);
  static constexpr char kEmptySlot[1] = {0};
  for (const auto& slot : kDocPropertySlots) {
    size_t length = TextLength(record + slot.offset, slot.size, unitSize);
    const char* bytes = length ? record + slot.offset : kEmptySlot;
    size_t count = length ? length : 1;
    if (std::fwrite(bytes, 1, count, file) != count) return false;
  }
  return true;
}

void Remove(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

int WritePropertyText(const std::filesystem::path& path, const DocProperties& properties,
                      std::string_view encoding) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (std::FILE* log = LogStream()) {
      std::fprintf(log, "can't open %s\n", path.c_str());
      std::fflush(log);
    }
    return kStatusSourceCantOpen;
  }
  bool written = WriteSlots(file, properties, UnitSize(encoding));
  long length = std::ftell(file);
  written = std::fclose(file) == 0 && written;
  if (!written) {
    Remove(path);  // a half-written property file would read as a complete one
    return kStatusCantWrite;
  }
  if (length < 0) return kStatusOtherError;
  if (length > 0) return 1;
  Remove(path);
  return kStatusNoTextFound;
}

}  // namespace sheetmill
