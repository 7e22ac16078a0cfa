// A target on a disk that takes no byte (/dev/full). The text is gathered and handed to the
// file in blocks, so the failure may surface at a write (24) or only when the file is closed
// (3000); either way the call fails, also when it had reached its output budget before.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/filter_exports_table.h"

namespace fixtures {

// `source` must give more than 100 bytes of text.
inline void ExpectAFullDiskFailsTheCall(const FilterExports& exports, const std::string& source) {
  const char* full = "/dev/full";
  if (!std::filesystem::exists(full)) GTEST_SKIP() << "this machine has no " << full;
  LocaleInfo locale{};
  locale.localeCode = sheetmill::kLocaleWestern;
  for (uint32_t budget : {0u, 100u}) {
    ExtractOptions options{};
    std::snprintf(options.encodingName, sizeof options.encodingName, "UTF-8");
    options.flags = budget ? sheetmill::kFlagOutputBudget : 0;
    options.outputBudget = budget;
    int status = exports.text(source.c_str(), full, &options, &locale, nullptr);
    EXPECT_TRUE(status == sheetmill::kStatusCantWrite || status == sheetmill::kStatusOtherError)
        << "budget " << budget << ": status " << status;
  }
  EXPECT_TRUE(std::filesystem::exists(full)) << "a device is never removed";
}

}  // namespace fixtures
