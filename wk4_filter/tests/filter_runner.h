// Runs Ledgerline's exports on documents held in memory (see sheetmill_fixtures/filter_runner.h).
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

namespace ledgerline_test {

using fixtures::Bytes;

struct CallSettings {
  uint32_t flags = 0x08;
  uint16_t locale = sheetmill::kLocaleWestern;
  std::string encoding = "ISO-8859-1";
  uint32_t budget = 0;
  uint16_t separator = 0;
};

using TextResult = fixtures::FilterOutput;

// The shared runner bound to Ledgerline's exports, taking this filter's call settings.
class FilterRunner {
 public:
  FilterRunner();

  std::filesystem::path writeSource(const Bytes& document) const {
    return run_.writeSource(document);
  }
  std::filesystem::path targetPath() const { return run_.targetPath(); }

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
  int propertiesFile(const std::filesystem::path& source, DocProperties& properties,
                     const CallSettings& settings = {});

 private:
  fixtures::FilterRunner run_;
};

ExtractOptions MakeOptions(const CallSettings& settings);
LocaleInfo MakeLocale(const CallSettings& settings);

// "\r\n" between the given lines.
std::string Lines(std::initializer_list<std::string> lines);

}  // namespace ledgerline_test
