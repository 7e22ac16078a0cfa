#include "lotus_common/bento_toc.h"

#include "lotus_common/byte_reader.h"
#include "lotus_common/name_table.h"

#include <algorithm>
#include <cstring>

#include "sheetmill/records.h"
#include "sheetmill/status.h"

namespace lotus {
namespace {

using sheetmill::kStatusInvalidLotusFile;
using sheetmill::kStatusMaxLoopCount;
using sheetmill::kStatusNoMemory;
using sheetmill::kStatusOk;

constexpr int64_t kLabelSize = 24;

// Everything one walk keeps: where the TOC is, the block in hand, the current ids and bounds.
struct TocWalk {
  CbFile* file;
  const TocWalkSettings& settings;
  TocVisitor& visitor;
  uint8_t* block = nullptr;  // kTocBlockSize bytes
  char* name = nullptr;      // kLongestName + 1 bytes for a global name
  uint32_t unread = 0;       // TOC bytes not yet read into a block
  uint32_t blockLength = 0;  // valid bytes in the block
  uint32_t at = 0;           // next entry in the block
  uint32_t object = 0, property = 0, type = 0;
  uint32_t lowerBound = 0, upperBound = 0;
  bool seenObject = false;
  bool afterSpecification = false;  // the last entry that counts was a specification
};

void LogAllocation(const TocWalkSettings& settings, const char* what, int bytes) {
  if (!settings.allocationLabel) return;
  settings.log.line(settings.allocationLabel);
  settings.log.line(what);
  if (bytes > 0) settings.log.value("%i Bytes", bytes);
}

// Reads the next block of the TOC from the current file position.
int ReadBlock(TocWalk& walk) {
  uint32_t wanted = std::min(walk.unread, kTocBlockSize);
  if (FileRead(walk.block, 1, wanted, walk.file) != wanted) return kStatusInvalidLotusFile;
  walk.unread -= wanted;
  walk.blockLength = wanted;
  walk.at = 0;
  return kStatusOk;
}

// Finds the TOC through the label at the end of the file and reads its first block.
int OpenToc(TocWalk& walk) {
  if (FileSeek(walk.file, -8, 2) != 0) return kStatusInvalidLotusFile;
  int64_t fileLength = FileTell(walk.file) + 8;
  uint8_t label[8];
  if (fileLength < kLabelSize || FileRead(label, 1, 8, walk.file) != 8) {
    return kStatusInvalidLotusFile;
  }
  uint32_t offset = U32At(label), length = U32At(label + 4);
  if (int64_t(offset) + length > fileLength - kLabelSize || length == 0) {
    return kStatusInvalidLotusFile;
  }
  if (FileSeek(walk.file, offset, 0) != 0) return kStatusInvalidLotusFile;
  walk.unread = length;
  return ReadBlock(walk);
}

bool Counts(const TocWalk& walk) {
  return walk.object != 1 && walk.object >= 0x10000 && walk.object >= walk.lowerBound &&
         walk.object < walk.upperBound;
}

int ReadName(TocWalk& walk, const ValueSegment& segment) {
  uint32_t length = std::min<uint32_t>(segment.length, kLongestName);
  if (FileSeek(walk.file, segment.offset, 0) != 0 ||
      FileRead(walk.name, 1, length, walk.file) != length) {
    return kStatusInvalidLotusFile;
  }
  walk.name[length] = '\0';
  return walk.visitor.onName(segment.property, segment.object,
                             std::string_view(walk.name, std::strlen(walk.name)));
}

// A value segment of an object that counts: hand it on, then put the file back where the TOC
// reading goes on.
int VisitSegment(TocWalk& walk, uint32_t offset, uint32_t length) {
  ValueSegment segment{walk.object, walk.property, walk.type,
                       offset,      length,        walk.afterSpecification};
  walk.afterSpecification = false;
  if (!Counts(walk)) return kStatusOk;
  int64_t resume = FileTell(walk.file);
  int status = (segment.property == kTypeNameProperty || segment.property == kPropertyNameProperty)
                   ? ReadName(walk, segment)
                   : walk.visitor.onValue(walk.file, segment);
  if (FileSeek(walk.file, resume, 0) != 0 && status == kStatusOk) status = kStatusInvalidLotusFile;
  return status;
}

void SetBound(TocWalk& walk, uint32_t value) {
  if (!walk.afterSpecification || walk.object != 1) return;
  if (walk.property == 2) walk.upperBound = value;
  if (walk.property == 3) walk.lowerBound = value;
}

// The data bytes of each code; -1 for codes that end the block.
int DataSize(uint8_t code) {
  switch (code) {
    case 1:
    case 7:
    case 8:
      return 12;
    case 2:
    case 5:
    case 6:
      return 8;
    case 3:
    case 4:
    case 15:
    case 10:
    case 11:
    case 12:
    case 13:
      return 4;
    case 9:
    case 255:
      return 0;
    default:
      return -1;
  }
}

// One entry; `done` is set when the walk ends.
int WalkEntry(TocWalk& walk, bool& done) {
  uint8_t code = walk.block[walk.at++];
  uint32_t left = walk.blockLength - walk.at;
  if (!walk.seenObject && walk.settings.start == TocStart::kObjectRequired &&
      (code != 1 || left < 12)) {
    return kStatusInvalidLotusFile;
  }
  if (code == 24) {
    if (walk.unread == 0) {
      done = true;
      return kStatusOk;
    }
    walk.afterSpecification = true;
    return ReadBlock(walk);
  }
  int size = DataSize(code);
  if (!walk.seenObject && (code != 1 || left < 12)) {  // nothing of the TOC can be trusted
    done = true;
    return kStatusOk;
  }
  if (size < 0 || uint32_t(size) > left) {  // unknown code, or an entry cut by the block end
    walk.at = walk.blockLength;
    return kStatusOk;
  }
  const uint8_t* data = walk.block + walk.at;
  walk.at += size;
  switch (code) {
    case 1:
      walk.seenObject = true;
      walk.object = U32At(data), walk.property = U32At(data + 4), walk.type = U32At(data + 8);
      walk.afterSpecification = true;
      return kStatusOk;
    case 2:
      walk.property = U32At(data), walk.type = U32At(data + 4);
      walk.afterSpecification = true;
      return kStatusOk;
    case 3:
      walk.type = U32At(data);
      walk.afterSpecification = true;
      return kStatusOk;
    case 5:
    case 6:
      return VisitSegment(walk, U32At(data), U32At(data + 4));
    case 7:
    case 8:
      return VisitSegment(walk, U32At(data), U32At(data + 8));
    case 10:
    case 11:
    case 12:
    case 13: {
      uint32_t value = U32At(data);
      if (code < 13) value &= (1u << (8 * (code - 9))) - 1;
      SetBound(walk, value);
      walk.afterSpecification = false;
      return kStatusOk;
    }
    default:  // 4, 15, 9, 255: skipped; the state stays as it was
      return kStatusOk;
  }
}

int WalkEntries(TocWalk& walk) {
  int* counter = walk.settings.loopCounter;
  int localCounter = 0;
  if (!counter) counter = &localCounter;
  *counter = 0;
  bool done = false;
  while (!done && walk.at < walk.blockLength) {
    if (walk.settings.loopGuard && walk.settings.loopGuard->trips(*counter)) {
      return kStatusMaxLoopCount;
    }
    int status = WalkEntry(walk, done);
    if (status != kStatusOk) return status;
  }
  return kStatusOk;
}

}  // namespace

int WalkToc(CbFile* file, const TocWalkSettings& settings, TocVisitor& visitor) {
  TocWalk walk{file, settings, visitor};
  walk.block = static_cast<uint8_t*>(MemAlloc(kTocBlockSize));
  walk.name = static_cast<char*>(MemAlloc(kLongestName + 1));
  int status = kStatusNoMemory;
  if (walk.block && walk.name) {
    LogAllocation(settings, " ALLOCATED memory:", int(kTocBlockSize + kLongestName + 1));
    status = OpenToc(walk);
    if (status == kStatusOk) status = WalkEntries(walk);
    LogAllocation(settings, " FREE memory", 0);
  }
  MemFree(walk.block);
  MemFree(walk.name);
  if (FileSeek(file, 0, 0) != 0 && status == kStatusOk) status = kStatusInvalidLotusFile;
  return status;
}

}  // namespace lotus
