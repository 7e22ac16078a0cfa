// Feeds arbitrary bytes as a ".123" file to the text, page, property and cell exports. The input's
// length picks the locale and the layout flags, so that every path of the output pipeline is
// reached without a header of the fuzzer's own in front of the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sheetmill/filter_exports.h"
#include "sheetmill/hostlayer.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/cell_event_check.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

namespace {

constexpr uint16_t kLocales[] = {1000, 2000, 3000, 4000, 5000};
constexpr uint32_t kFlagSets[] = {
    0,
    sheetmill::kFlagLoopGuard | sheetmill::kFlagCompactRows,
    sheetmill::kFlagNoHeadings | sheetmill::kFlagUnquoted | sheetmill::kFlagOutputBudget,
    sheetmill::kFlagCustomSeparator | sheetmill::kFlagLoopGuard,
};
constexpr const char* kEncodings[] = {"UTF-8", "UTF-16", "ISO-8859-1", "ChineseGBK"};

int Discard(void*, const void*, uint32_t length) {
  return int(length);
}

std::string ScratchPath(const char* suffix) {
  return "/tmp/gridquill-fuzz-" + std::to_string(getpid()) + suffix;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string source = ScratchPath(".123");
  static const std::string target = ScratchPath(".txt");
  if (!WriteInput(source, data, size)) return 0;
  ExtractOptions options{};
  std::strcpy(options.encodingName, kEncodings[size / 20 % 4]);
  options.flags = kFlagSets[size / 5 % 4];
  options.outputBudget = uint32_t(size % 997);
  options.separator = uint16_t(size % 2 ? '\t' : 200);
  LocaleInfo locale{};
  locale.localeCode = kLocales[size % 5];

  int stream = StreamRegisterCallback(Discard, nullptr);
  GetTextStreamWithErrCallback(source.c_str(), stream, &options, &locale, nullptr);
  int page = 0;
  GetPageTextStreamWithErrCallback(source.c_str(), stream, &options, &page, &locale, nullptr);
  if (page > 0) {
    page = 1 + int(size % unsigned(page));
    GetPageTextStreamWithErrCallback(source.c_str(), stream, &options, &page, &locale, nullptr);
  }
  StreamUnregister(stream);
  GetTextWithErrCallback(source.c_str(), target.c_str(), &options, &locale, nullptr);
  static DocProperties properties;
  GetProperty(source.c_str(), &options, &properties, &locale);
  fixtures::CellWalkCheck whole{0, size % 7};
  GetCells(source.c_str(), &options, 0, &locale, fixtures::CheckCellEvent, &whole);
  fixtures::CellWalkCheck onePage;
  GetCells(source.c_str(), &options, page, &locale, fixtures::CheckCellEvent, &onePage);
  std::remove(target.c_str());
  return 0;
}
