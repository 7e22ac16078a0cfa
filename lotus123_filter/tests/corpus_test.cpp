// Real ".123" files written by 1-2-3 97 and Millennium Edition: every export runs over each one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "filter_runner.h"
#include "sheetmill_fixtures/real_files.h"

namespace {

using namespace gridquill_test;
namespace fs = std::filesystem;

// The result is an empty path when the file is not at hand; callers test for that and skip.
fs::path RealFile(const std::string& name) {
  return fixtures::RealLotusFile("123/" + name);
}

// What one real file must give. The pages are the count the page export reports, not a page to ask
// for.
struct CorpusFile {
  const char* name;
  int pages;
  const char* textStart;     // the beginning of the whole text
  const char* textContains;  // a line somewhere in it
  const char* author;
};

constexpr CorpusFile kFiles[] = {
    {"lotos-00-BLANK-FILE.123", 1, "\"A\"\r\n", "", "hoodn"},
    {"lotos-02-A1-FILLED-FIRST.123", 1, "\"A\"\r\n\"FIRST\"\r\n", "", "hoodn"},
    {"lotos-02-NAMED-RANGE.123", 1, "\"A\"\r\n\"FIRST\"\r\n", "", "hoodn"},
    {"opf-testLotus123-lotusftp.123", 2, "\"Data\"\r\n\"PREFECTURE\",\"PREF_ID\",\"POP90\"",
     "\"OKINAWA\",\"47\",1222398,1179097,43301,3.7,2264,539.9,", ""},
    // The 1-2-3 line break inside a label stays inside the quoted value.
    {"sheetjs-CRLFR9.123", 1, "\"A\"\r\n\"Normal\",\"abc\r\ndef\"\r\n",
     "\"Formula\",", "Sheet JS"},
};

// Runs each test below once per entry of kFiles. A skip in SetUp keeps the test body from running,
// so the bodies can take path_ as present.
class Corpus : public ::testing::TestWithParam<CorpusFile> {
 protected:
  void SetUp() override {
    path_ = RealFile(GetParam().name);
    if (path_.empty())
      GTEST_SKIP() << fixtures::MissingRealLotusFiles({std::string("123/") + GetParam().name});
  }
  fs::path path_;
};

TEST_P(Corpus, WholeTextConverts) {
  TextRun run = RunTextPath(path_.string());
  ASSERT_EQ(run.status, 0);
  // Searching backwards from position 0 can match at position 0 alone, which makes this a test for
  // a prefix.
  EXPECT_EQ(run.text.rfind(GetParam().textStart, 0), 0u) << run.text.substr(0, 200);
  EXPECT_NE(run.text.find(GetParam().textContains), std::string::npos);
  EXPECT_EQ(run.text.substr(run.text.size() - 2), "\r\n");
}

TEST_P(Corpus, EveryPageConvertsAndTheirTextsMakeUpTheWhole) {
  ScratchDir dir;
  fs::path target = dir.path("page.txt");
  // Page 0 asks for the count: the call stores the number of pages here and writes no target.
  int page = 0;
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  ASSERT_EQ(
      GetPageTextWithErrCallback(path_.c_str(), target.c_str(), &options, &page, &locale, nullptr),
      0);
  EXPECT_EQ(page, GetParam().pages);
  EXPECT_FALSE(fs::exists(target));
  std::string whole = RunTextPath(path_.string()).text;
  for (int wanted = 1; wanted <= GetParam().pages; ++wanted) {
    // The variable goes both ways. The call replaces the wanted page with the page count, so it
    // has to be set again before the next call.
    page = wanted;
    ASSERT_EQ(GetPageTextWithErrCallback(path_.c_str(), target.c_str(), &options, &page, &locale,
                                         nullptr),
              0);
    EXPECT_EQ(page, GetParam().pages);
    std::string text = ReadFile(target);
    // The closing line end of the page is left off, and the rest must stand in the whole text in
    // one piece.
    EXPECT_NE(whole.find(text.substr(0, text.size() - 2)), std::string::npos) << text;
  }
}

TEST_P(Corpus, PropertiesConvert) {
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  DocProperties properties;
  ASSERT_EQ(GetProperty(path_.c_str(), &options, &properties, &locale), 0);
  EXPECT_STREQ(properties.author, GetParam().author);
}

// GoogleTest accepts letters, digits and underscores in these names, so sheetjs-CRLFR9.123 becomes
// sheetjs_CRLFR9_123.
INSTANTIATE_TEST_SUITE_P(RealFiles, Corpus, ::testing::ValuesIn(kFiles), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    // isalnum is undefined for negative values, which a plain char may hold.
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

TEST(CorpusProperties, CommentsOfTheLotusFtpFile) {
  fs::path path = RealFile("opf-testLotus123-lotusftp.123");
  if (path.empty()) GTEST_SKIP() << fixtures::MissingRealLotusFiles({"123/opf-testLotus123-lotusftp.123"});
  ExtractOptions options = Options();
  LocaleInfo locale = Locale();
  DocProperties properties;
  ASSERT_EQ(GetProperty(path.c_str(), &options, &properties, &locale), 0);
  EXPECT_STREQ(properties.comments, "Japanese basic demographic data by prefecture.");
  EXPECT_STREQ(properties.revisionsCount, "0");
}

// Four threads convert the same file five times each, and the last result of each thread is
// compared with one made beforehand on a single thread.
TEST(CorpusConcurrency, ConversionsOnSeveralThreadsAtOnce) {
  for (const fs::path& path : fixtures::RealLotusFiles({"123"})) {
    std::string expected = RunTextPath(path.string()).text;
    // Sized before the threads start, so the elements stay in place and each thread writes to its
    // own.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
      threads.emplace_back([&] {
        for (int i = 0; i < 5; ++i)
          result = RunTextPath(path.string()).text;
      });
    }
    // The results may be read only after the join, and a thread still joinable when destroyed
    // would end the program.
    for (auto& thread : threads)
      thread.join();
    for (const auto& result : results)
      EXPECT_EQ(result, expected) << path;
  }
}

}  // namespace
