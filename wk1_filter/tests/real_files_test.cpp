// Every WKS and WK1 file of the corpus through the text, page and property exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter_runner.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/real_file_texts.h"
#include "sheetmill_fixtures/real_files.h"

namespace tallyleaf_test {
namespace {

namespace fs = std::filesystem;

class RealFiles : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the two tests share no runner, but within a
  // test one runner handles file after file.
  FilterRunner runner;
};

TEST_F(RealFiles, EveryExportEndsWell) {
  std::vector<fs::path> files = fixtures::RealLotusFiles({"wk1", "wks"});
  // Without this stop, a corpus that was not found would let the loop run zero times and the test
  // pass.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    TextResult text = runner.textFile(file);
    EXPECT_EQ(text.status, 0) << file;
    // Zero asks for the page count, and each of these files must answer 1.
    int pages = 0;
    EXPECT_EQ(runner.pageFile(file, pages).status, 0) << file;
    EXPECT_EQ(pages, 1) << file;
    int page = 1;
    TextResult first = runner.pageFile(file, page);
    EXPECT_EQ(first.status, 0) << file;
    // As the only page, page 1 must equal the full text export, and page 2 must be refused.
    EXPECT_EQ(first.text, text.text) << file;
    page = 2;
    EXPECT_EQ(runner.pageFile(file, page).status, sheetmill::kStatusOtherError) << file;
  }
}

TEST_F(RealFiles, CellsAsTheWorksheetShowedThem) {
  // Each entry pairs a corpus file with a piece of its text, and a file may appear more than once.
  // Line breaks at both ends of a piece tie it to whole rows: in the last one, 30 follows three
  // separators and so stands in column D, and 26 stands in column H.
  const fixtures::TextFragment cases[] = {
      {"wk1/lotos-02-A1-FILLED-FIRST.WK1", "\"A\"\r\n\"FIRST\""},
      {"wk1/pyl-example.wk1", "\"January\",5,5,7,25,42"},
      {"wks/pyl-example.wks", "\"January\",5,5,7,25,42"},
      {"wk1/sheetjs-CRLFR9.WK1", "\"Formula\",\"abcdef\""},
      {"wk1/sheetjs-crlfq9.wk1", "\"Formula\",\"abc\r\ndef\"\r\n"},
      {"wks/sheetjs-crlfq9.wks", "\"abc\r\ndef\""},
      {"wk1/sheetjs-write_L2.wk1", "\"foo\",\"bar\",\"02/19/14\",0.3"},
      {"wk1/opf-KSBASE.WK1", "\r\n4001,\"07/03/96\",683.38,3133.59,\"c\",\"l\",32.0,3.0,46.7,"},
      {"wk1/opf-PEYNEVAL.WK1",
       "1,\"06/03/96\",683.33,3135.63,0.5,240,\"cl\",\"l\",2,\"wijn\",0,"
       "-9999.0,-9999.0,40,"},
      // 1-2-3 itself stores the cells column by column; they come out row by row.
      {"wks/pyl-BIWEEKLY.WKB",
       "\r\n\"FREE PROGRAM TYPE \\\"BROCHURE\\\" AFTER EXITING.\",,,,,"
       "\" ****PRESS\\\"Page Down\\\"****\"\r\n"},
      {"wks/pyl-BIWEEKLY.WKB", "\r\n,,,30,,,,26\r\n,,,12\r\n\r\n,,,,,,,544.933208840751\r\n"},
  };
  fixtures::ExpectTextFragments(runner, cases);
}

}  // namespace
}  // namespace tallyleaf_test
