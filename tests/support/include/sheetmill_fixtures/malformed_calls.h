// Calls a text export cannot take at all: no target file, no page number. Every filter answers
// them alike and before it looks at the source, so the source named here does not exist.
#pragma once

#include <gtest/gtest.h>

#include "sheetmill/records.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/filter_exports_table.h"

namespace fixtures {

inline void ExpectMalformedCallsRefused(const FilterExports& exports) {
  const char* source = "/nonexistent/document";
  ExtractOptions options{};
  LocaleInfo locale{};
  locale.localeCode = sheetmill::kLocaleWestern;
  int page = 1;
  EXPECT_EQ(exports.text(source, nullptr, &options, &locale, nullptr),
            sheetmill::kStatusTargetCantCreate);
  EXPECT_EQ(exports.pageText(source, nullptr, &options, &page, &locale, nullptr),
            sheetmill::kStatusTargetCantCreate);
  EXPECT_EQ(exports.pageText(source, "/nonexistent/out.txt", &options, nullptr, &locale, nullptr),
            sheetmill::kStatusOtherError);
  EXPECT_EQ(exports.pageTextStream(source, 1, &options, nullptr, &locale, nullptr),
            sheetmill::kStatusOtherError);
  EXPECT_EQ(page, 1);
}

}  // namespace fixtures
