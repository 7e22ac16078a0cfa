// Runs the Gridquill exports on files made in memory and hands back what they wrote.
#pragma once

#include <filesystem>
#include <string>

#include "sheetmill/filter_exports.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/byte_writer.h"
#include "support/format_records.h"

SHEETMILL_DECLARE_FILTER_EXPORTS

namespace gridquill_test {

// UTF-8 output, default layout, Western locale unless a test says otherwise.
ExtractOptions Options(uint32_t flags = 0, const char* encoding = "UTF-8");
LocaleInfo Locale(uint16_t code = 1000);

// A folder of its own under the temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path write(const std::string& name, const fixtures::Bytes& bytes) const;
  std::filesystem::path path(const std::string& name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

struct TextRun {
  int status = 0;
  std::string text;
  bool targetExists = false;
};

std::string ReadFile(const std::filesystem::path& path);

TextRun RunText(const fixtures::Bytes& file, const ExtractOptions& options = Options(),
                const LocaleInfo& locale = Locale());
TextRun RunTextPath(const std::string& sourcePath, const ExtractOptions& options = Options(),
                    const LocaleInfo& locale = Locale());
TextRun RunTextStream(const fixtures::Bytes& file, const ExtractOptions& options = Options(),
                      const LocaleInfo& locale = Locale());
TextRun RunPage(const fixtures::Bytes& file, int& page, const ExtractOptions& options = Options(),
                const LocaleInfo& locale = Locale());
TextRun RunPageStream(const fixtures::Bytes& file, int& page,
                      const ExtractOptions& options = Options(),
                      const LocaleInfo& locale = Locale());
int RunProperties(const fixtures::Bytes& file, DocProperties& properties,
                  const ExtractOptions& options = Options(), const LocaleInfo& locale = Locale());

}  // namespace gridquill_test
