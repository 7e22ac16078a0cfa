// The filter's exports on arbitrary documents. The first eight bytes of an input choose the
// options (flags, locale, page, output budget, separator); the rest is the document. Each input
// runs the whole-document text, the page count, one page, the properties and the cell walk of
// the document and of the page.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "sheetmill/filter_exports.h"
#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/cell_event_check.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

namespace {

constexpr size_t kOptionBytes = 8;
constexpr uint16_t kLocales[] = {1000, 2000, 3000, 4000, 5000, 1234};
constexpr const char* kEncodings[] = {"UTF-8", "ISO-8859-1", "UTF-16", "Shift_JIS"};

std::string ScratchPath(const char* extension) {
  std::string name = "ledgerline-fuzz-" + std::to_string(getpid()) + extension;
  return (std::filesystem::temp_directory_path() / name).string();
}
const std::string& SourcePath() {
  static const std::string path = ScratchPath(".wk4");
  return path;
}
const std::string& TargetPath() {
  static const std::string path = ScratchPath(".txt");
  return path;
}

bool IsFilterStatus(int status) {
  return status == 0 || !sheetmill::StatusText(status).empty();
}

void Check(int status) {
  if (!IsFilterStatus(status)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return 0;
  ExtractOptions options{};
  // Every flag the filter reads, but never the debug log (it would fill the temporary folder).
  uint32_t flags = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                   uint32_t(data[3]) << 24;
  options.flags = flags & ~sheetmill::kFlagDebugLog;
  options.outputBudget = uint32_t(data[5]) * 16;
  options.separator = data[6] & 0x80 ? uint16_t(data[6] << 1) : uint16_t(data[6]);
  std::snprintf(options.encodingName, sizeof options.encodingName, "%s",
                kEncodings[(data[4] >> 4) % 4]);
  LocaleInfo locale{};
  locale.localeCode = kLocales[(data[4] & 15) % 6];
  int wantedPage = data[7];

  std::FILE* file = std::fopen(SourcePath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data + kOptionBytes, 1, size - kOptionBytes, file);
  std::fclose(file);

  const char* source = SourcePath().c_str();
  const char* target = TargetPath().c_str();
  Check(GetTextWithErrCallback(source, target, &options, &locale, nullptr));
  int pages = 0;
  Check(GetPageTextWithErrCallback(source, target, &options, &pages, &locale, nullptr));
  int page = wantedPage;
  Check(GetPageTextWithErrCallback(source, target, &options, &page, &locale, nullptr));
  // A page call leaves the page number as it was, unless it only counted.
  if (wantedPage != 0 && page != wantedPage) std::abort();
  static DocProperties properties;
  Check(GetProperty(source, &options, &properties, &locale));
  for (const auto& slot : sheetmill::kDocPropertySlots) {
    const char* bytes = reinterpret_cast<const char*>(&properties) + slot.offset;
    if (strnlen(bytes, slot.size) == slot.size) std::abort();  // every slot stays terminated
  }
  fixtures::CellWalkCheck whole{0, size_t(data[5] & 0x80 ? data[5] & 0x7F : 0)};
  Check(GetCells(source, &options, 0, &locale, fixtures::CheckCellEvent, &whole));
  fixtures::CellWalkCheck onePage;
  Check(GetCells(source, &options, wantedPage, &locale, fixtures::CheckCellEvent, &onePage));
  std::remove(target);
  return 0;
}
