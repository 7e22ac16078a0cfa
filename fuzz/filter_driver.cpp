/*
 * Turns one fuzz input into a scratch document plus call settings, then passes both through the
 * text exports and after them the properties and cell walks. Nothing is reported back: a broken
 * expectation ends the process through abort, which the fuzzer records as a crash. The scratch
 * paths are shared by all runs in a process, so runs must not overlap.
 */
#include "filter_driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "sheetmill/hostlayer.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/cell_event_check.h"

namespace filter_fuzzing {
namespace {

constexpr size_t kOptionBytes = 8;
constexpr uint16_t kLocales[] = {1000, 2000, 3000, 4000, 5000, 1234};
constexpr const char* kEncodings[] = {"UTF-8", "ISO-8859-1", "UTF-16", "Shift_JIS", "ChineseGBK"};

// What the option bytes choose.
struct FuzzedCall {
  ExtractOptions options{};
  LocaleInfo locale{};
  int wantedPage = 0;
  size_t stopCellsAfter = 0;
};

FuzzedCall ReadOptionBytes(const uint8_t* data) {
  FuzzedCall call;
  // Every flag the filters read, but never the debug log (it would fill the temporary folder).
  uint32_t flags = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                   uint32_t(data[3]) << 24;
  call.options.flags = flags & ~sheetmill::kFlagDebugLog;
  // Byte 5 serves twice: 0x83 gives a budget of 131 * 16 = 2096 and, through its high bit, a cell
  // stop value of 3 below.
  call.options.outputBudget = uint32_t(data[5]) * 16;
  // Doubling bytes with the high bit set reaches separators wider than one byte: 0xAC becomes
  // 0x158, while 0x2C stays as it is.
  call.options.separator = data[6] & 0x80 ? uint16_t(data[6] << 1) : uint16_t(data[6]);
  std::snprintf(call.options.encodingName, sizeof call.options.encodingName, "%s",
                kEncodings[(data[4] >> 4) % 5]);
  // The low half of byte 4 picks the locale and the high half the encoding: 0x73 gives 4000 and
  // UTF-16.
  call.locale.localeCode = kLocales[(data[4] & 15) % 6];
  call.wantedPage = data[7];
  call.stopCellsAfter = data[5] & 0x80 ? data[5] & 0x7F : 0;
  return call;
}

std::string ScratchPath(const FuzzedFilter& filter, const char* extension) {
  // The process id keeps fuzzers running side by side from overwriting each other's files.
  std::string name = std::string(filter.name) + "-fuzz-" + std::to_string(getpid()) + extension;
  return (std::filesystem::temp_directory_path() / name).string();
}

// The document and target of this process's runs, removed when the fuzzer exits.
struct ScratchFiles {
  std::string source;
  std::string target;
  ~ScratchFiles() {
    std::remove(source.c_str());
    std::remove(target.c_str());
  }
};

bool WriteDocument(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(data, 1, size, file) == size;
  // fclose comes first so the file is closed even after a short write; its result counts because
  // buffered bytes may fail only there.
  return std::fclose(file) == 0 && written;
}

void Check(int status) {
  // Zero also has an empty text, so it is let through before the lookup.
  if (status != 0 && sheetmill::StatusText(status).empty()) std::abort();
}

int Discard(void*, const void*, uint32_t length) {
  return int(length);
}

void RunTextExports(const FuzzedFilter& filter, const FuzzedCall& call, const char* source,
                    const char* target) {
  const fixtures::FilterExports& e = filter.exports;
  Check(e.text(source, target, &call.options, &call.locale, nullptr));
  int stream = StreamRegisterCallback(Discard, nullptr);
  Check(e.textStream(source, stream, &call.options, &call.locale, nullptr));
  int pages = 0;
  Check(e.pageText(source, target, &call.options, &pages, &call.locale, nullptr));
  int page = call.wantedPage;
  Check(e.pageText(source, target, &call.options, &page, &call.locale, nullptr));
  // Page 0 is exempt because such a call only counts and may overwrite the number.
  if (filter.pageCallKeepsPageNumber && call.wantedPage != 0 && page != call.wantedPage)
    std::abort();
  page = call.wantedPage;
  Check(e.pageTextStream(source, stream, &call.options, &page, &call.locale, nullptr));
  StreamUnregister(stream);
}

void RunPropertiesAndCells(const FuzzedFilter& filter, const FuzzedCall& call,
                           const char* source) {
  const fixtures::FilterExports& e = filter.exports;
  static DocProperties properties;
  Check(e.properties(source, &call.options, &properties, &call.locale));
  for (const auto& slot : sheetmill::kDocPropertySlots) {
    const char* bytes = reinterpret_cast<const char*>(&properties) + slot.offset;
    // strnlen returns the full slot size only when the slot holds no terminator.
    if (strnlen(bytes, slot.size) == slot.size) std::abort();  // every slot stays terminated
  }
  fixtures::CellWalkCheck whole{0, call.stopCellsAfter};
  Check(e.cells(source, &call.options, 0, &call.locale, fixtures::CheckCellEvent, &whole));
  fixtures::CellWalkCheck onePage;
  Check(e.cells(source, &call.options, call.wantedPage, &call.locale, fixtures::CheckCellEvent,
                &onePage));
}

}  // namespace

int RunEveryExport(const FuzzedFilter& filter, const uint8_t* data, size_t size) {
  // Shorter inputs would make the option reads overrun and the size subtraction below wrap;
  // exactly eight bytes give an empty document.
  if (size < kOptionBytes) return 0;
  // Built on the first call, so the names come from that call's filter, and removed at normal exit
  // but not after an abort.
  static const ScratchFiles scratch{ScratchPath(filter, filter.extension),
                                    ScratchPath(filter, ".txt")};
  if (!WriteDocument(scratch.source, data + kOptionBytes, size - kOptionBytes)) return 0;
  FuzzedCall call = ReadOptionBytes(data);
  RunTextExports(filter, call, scratch.source.c_str(), scratch.target.c_str());
  RunPropertiesAndCells(filter, call, scratch.source.c_str());
  std::remove(scratch.target.c_str());
  return 0;
}

}  // namespace filter_fuzzing
