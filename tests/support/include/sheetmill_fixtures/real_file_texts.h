// Real files against what the worksheet showed: each file's whole text must hold a fragment.
// Files that only the wider collection has are named in the skip message when it is not there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "sheetmill_fixtures/filter_runner.h"
#include "sheetmill_fixtures/real_files.h"

namespace fixtures {

struct TextFragment {
  const char* file;  // as RealLotusFile takes it: "wk4/pyl-example.wk4"
  const char* fragment;
};

// Runs the text export with the default settings on every file of the table.
inline void ExpectTextFragments(const FilterRunner& runner, std::span<const TextFragment> cases) {
  std::vector<std::string> missing;
  for (const TextFragment& c : cases) {
    std::filesystem::path file = RealLotusFile(c.file);
    if (file.empty()) {
      missing.push_back(c.file);
      continue;
    }
    FilterOutput result = runner.textFile(file);
    EXPECT_EQ(result.status, 0) << c.file;
    EXPECT_NE(result.text.find(c.fragment), std::string::npos) << c.file << ":\n" << result.text;
  }
  if (!missing.empty()) GTEST_SKIP() << MissingRealLotusFiles(missing);
}

}  // namespace fixtures
