// Runs Tallyleaf's exports on documents held in memory (see sheetmill_fixtures/filter_runner.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "sheetmill/filter_exports.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/byte_writer.h"
#include "sheetmill_fixtures/filter_runner.h"

// The exports under test, declared as the library defines them.
SHEETMILL_DECLARE_FILTER_EXPORTS

namespace tallyleaf_test {

using fixtures::Bytes;
using TextResult = fixtures::FilterOutput;

struct CallSettings {
  uint32_t flags = 0x08;
  uint16_t locale = sheetmill::kLocaleWestern;
  std::string encoding = "ISO-8859-1";
  uint32_t budget = 0;
  uint16_t separator = 0;
};

ExtractOptions MakeOptions(const CallSettings& settings);
LocaleInfo MakeLocale(const CallSettings& settings);

// The shared runner bound to Tallyleaf's exports, taking this filter's call settings.
class FilterRunner {
 public:
  FilterRunner();

  TextResult text(const Bytes& document, const CallSettings& settings = {});
  TextResult textFile(const std::filesystem::path& source, const CallSettings& settings = {});
  TextResult stream(const Bytes& document, const CallSettings& settings = {});
  // page in, page count out when it was 0.
  TextResult page(const Bytes& document, int& page, const CallSettings& settings = {});
  TextResult pageFile(const std::filesystem::path& source, int& page,
                      const CallSettings& settings = {});
  TextResult pageStream(const Bytes& document, int& page, const CallSettings& settings = {});
  int properties(const Bytes& document, DocProperties& properties,
                 const CallSettings& settings = {});

 private:
  fixtures::FilterRunner run_;
};

}  // namespace tallyleaf_test
