#include "format_detection.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "sheetmill/commbase.h"
#include "sheetmill/status.h"

namespace filtergate {
namespace {

using sheetmill::kStatusCantDetectFile;
using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusSourceCantOpen;

// The version word of the opening BOF record, as met in files of each release.
struct LotusVersion {
  uint16_t version;
  std::string_view name;
  FilterLibrary filter;
};

constexpr std::array kVersions = {
    LotusVersion{0x0404, "Lotus 1-2-3 V1", FilterLibrary::kTallyleaf},      // .WKS, .WKB
    LotusVersion{0x0405, "Lotus Symphony", FilterLibrary::kTallyleaf},      // .WRK, .WR1
    LotusVersion{0x0406, "Lotus 1-2-3 V2", FilterLibrary::kTallyleaf},      // .WK1
    LotusVersion{0x8007, "Lotus 1-2-3 Format File", FilterLibrary::kNone},  // .FM3 beside a .WK3
    LotusVersion{0x1000, "Lotus 1-2-3 V3", FilterLibrary::kLedgerline},     // .WK3, no container
    LotusVersion{0x1002, "Lotus 1-2-3 V5", FilterLibrary::kLedgerline},     // .WK4 (releases 4, 5)
    LotusVersion{0x1003, "Lotus 1-2-3 97/98", FilterLibrary::kGridquill},   // .123 of 1-2-3 97
    LotusVersion{0x1004, "Lotus 1-2-3 97/98", FilterLibrary::kGridquill},
    LotusVersion{0x1005, "Lotus 1-2-3 Millennium Edition", FilterLibrary::kGridquill},
    LotusVersion{0x1006, "Lotus 1-2-3 2000", FilterLibrary::kGridquill},
};

constexpr uint8_t kBentoMagic[8] = {0xA4, 0x43, 0x4D, 0xA5, 0x48, 0x64, 0x72, 0xD7};
constexpr size_t kBentoLabelSize = 24;

Detection Refused(int status) {
  return Detection{status, {}, FilterLibrary::kNone};
}

uint16_t U16At(const uint8_t* bytes) {
  return uint16_t(bytes[0] | bytes[1] << 8);
}

const LotusVersion* FindVersion(uint16_t version) {
  for (const auto& known : kVersions) {
    if (known.version == version) return &known;
  }
  return nullptr;
}

// True when the file ends in the label of a Bento container.
bool HasBentoLabel(CbFile* file) {
  uint8_t label[kBentoLabelSize];
  return FileSeek(file, -int64_t(kBentoLabelSize), 2) == 0 &&
         FileRead(label, 1, kBentoLabelSize, file) == kBentoLabelSize &&
         std::memcmp(label, kBentoMagic, sizeof kBentoMagic) == 0;
}

Detection Classify(CbFile* file) {
  uint8_t header[6];
  if (FileRead(header, 1, sizeof header, file) != sizeof header)
    return Refused(kStatusCantDetectFile);
  uint16_t type = U16At(header), length = U16At(header + 2);
  const LotusVersion* version = FindVersion(U16At(header + 4));
  if (type != 0 || length < 2 || !version) return Refused(kStatusCantDetectFile);
  // Every ".123" workbook is written inside its container, whose label ends the file: one that
  // starts like a workbook and lacks the label has lost its end (a cut-off copy, a broken
  // download) and is a damaged file, not one of a format nobody reads.
  if (version->filter == FilterLibrary::kGridquill && !HasBentoLabel(file)) {
    return Refused(kStatusInvalidLotusFile);
  }
  return Detection{0, version->name, version->filter};
}

}  // namespace

// Only regular files are opened: reading a pipe or a device would wait for ever.
bool IsRegularFile(const char* path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

Detection DetectLotusFile(const char* path) {
  if (!path || !IsRegularFile(path)) return Refused(kStatusSourceCantOpen);
  CbFile* file = FileOpen(path, "rb");
  if (!file) return Refused(kStatusSourceCantOpen);
  Detection found = Classify(file);
  FileClose(file);
  return found;
}

}  // namespace filtergate
