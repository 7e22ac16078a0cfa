// Runs the filter's exports on documents held in memory, as the application would: the bytes
// go to a temporary source file, the text comes back from the target file or a stream.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sheetmill/filter_exports.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/byte_writer.h"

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

struct TextResult {
  int status = -1;
  bool targetExists = false;
  std::string text;  // the target's bytes (or the stream's)
};

class FilterRunner {
 public:
  FilterRunner();
  ~FilterRunner();

  std::filesystem::path writeSource(const Bytes& document, const std::string& name = "doc.wk4");
  std::filesystem::path targetPath() const { return folder_ / "out.txt"; }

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
  TextResult collectTarget(int status);
  std::filesystem::path folder_;
};

ExtractOptions MakeOptions(const CallSettings& settings);
LocaleInfo MakeLocale(const CallSettings& settings);

// "\r\n" between the given lines.
std::string Lines(std::initializer_list<std::string> lines);

}  // namespace ledgerline_test
