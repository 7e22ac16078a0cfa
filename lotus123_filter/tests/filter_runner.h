// Gridquill's exports through the shared runner (sheetmill_fixtures/filter_runner.h), with this
// filter's own defaults.
#pragma once

#include <filesystem>
#include <string>

#include "format_records.h"
#include "sheetmill/filter_exports.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/byte_writer.h"
#include "sheetmill_fixtures/filter_runner.h"

// Stands outside the namespace so that the exports are declared at global scope, where the tests
// call them directly.
SHEETMILL_DECLARE_FILTER_EXPORTS

namespace gridquill_test {

// UTF-8 output, default layout, Western locale unless a test says otherwise.
ExtractOptions Options(uint32_t flags = 0, const char* encoding = "UTF-8");
LocaleInfo Locale(uint16_t code = 1000);

using fixtures::ReadFile;
using fixtures::ScratchDir;
using TextRun = fixtures::FilterOutput;

// The default arguments are built anew at each call, so no test sees options changed by another.
TextRun RunText(const fixtures::Bytes& file, const ExtractOptions& options = Options(),
                const LocaleInfo& locale = Locale());
TextRun RunTextPath(const std::string& sourcePath, const ExtractOptions& options = Options(),
                    const LocaleInfo& locale = Locale());
// The text comes back without the closing line end that file output has.
TextRun RunTextStream(const fixtures::Bytes& file, const ExtractOptions& options = Options(),
                      const LocaleInfo& locale = Locale());
// The page is a reference because the export reads the wanted number from it and stores the page
// count in it; keep a copy if the number is needed afterwards.
TextRun RunPage(const fixtures::Bytes& file, int& page, const ExtractOptions& options = Options(),
                const LocaleInfo& locale = Locale());
TextRun RunPageStream(const fixtures::Bytes& file, int& page,
                      const ExtractOptions& options = Options(),
                      const LocaleInfo& locale = Locale());
// There is no text to return, so the result is the status itself and the values land in the
// caller's structure.
int RunProperties(const fixtures::Bytes& file, DocProperties& properties,
                  const ExtractOptions& options = Options(), const LocaleInfo& locale = Locale());

}  // namespace gridquill_test
