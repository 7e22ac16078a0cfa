// Every WK3 and WK4 file of the corpus through the text, page and property exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "filter_runner.h"
#include "sheetmill/records.h"
#include "sheetmill_fixtures/real_file_texts.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill/status.h"

namespace ledgerline_test {
namespace {

namespace fs = std::filesystem;

// Paths of both file types in one list. Tests loop over it, so an empty list leaves them nothing
// to run.
std::vector<fs::path> CorpusFiles() {
  return fixtures::RealLotusFiles({"wk4", "wk3"});
}

// A 38-byte crash reproducer for 1-2-3 itself: a BOF, then a record whose length runs far past
// the end of the file.
Bytes ReadFile(const fs::path& path) {
  // Binary mode keeps the bytes unchanged on every platform. A file that can't be opened gives an
  // empty result, not an error.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Compares the file name alone, so the folder the file lies in does not matter.
bool KnownDamaged(const fs::path& file) {
  return file.filename() == "123elf-bug103-damaged.wk3";
}

class RealFiles : public ::testing::Test {
 protected:
  FilterRunner runner;
};

TEST_F(RealFiles, EveryExportEndsWellOrSaysDamaged) {
  for (const fs::path& file : CorpusFiles()) {
    // A damaged file must fail with exactly this status, in the text export and on each page; any
    // other outcome counts as an error.
    int expected = KnownDamaged(file) ? sheetmill::kStatusInvalidLotusFile : 0;
    TextResult text = runner.textFile(file);
    EXPECT_EQ(text.status, expected) << file;
    // Counting reads only the opening BOF record, which even the damaged file has whole.
    int pages = 0;
    EXPECT_EQ(runner.pageFile(file, pages).status, 0) << file;
    EXPECT_GE(pages, 1) << file;
    for (int page = 1; page <= pages; ++page) {
      // The call takes the page number by reference, so it gets a copy and the loop counter stays
      // out of its reach.
      int wanted = page;
      EXPECT_EQ(runner.pageFile(file, wanted).status, expected) << file << " page " << page;
    }
    // Properties read the container and the header only.
    auto properties = std::make_unique<DocProperties>();
    EXPECT_EQ(runner.propertiesFile(file, *properties), 0) << file;
  }
}

// Where a sheet exists as both WK3 and WK4, the two must show the same values. Some fragments stop
// after "abc", just before the line break within the cell; the last one runs through it to the
// next row.
TEST_F(RealFiles, CellsAsTheWorksheetShowedThem) {
  const fixtures::TextFragment cases[] = {
      {"wk4/lotos-02-A1-FILLED-FIRST.WK4", "\"A\"\r\n\"FIRST\""},
      {"wk3/lotos-02-A1-FILLED-FIRST.WK3", "\"A\"\r\n\"FIRST\""},
      {"wk4/opf-testLotus123-lotusftp.wk4", ",,67543,\"Mordocs\",\"Arthur\",\"08/13/88\",1,2323"},
      {"wk4/pyl-example.wk4", "\"January\",5,5,7,25,42"},
      {"wk3/pyl-example.wk3", "\"January\",5,5,7,25,42"},
      {"wk4/sheetjs-CRLFR9.WK4", "\"Normal\",\"abc"},
      {"wk3/sheetjs-CRLFR9.WK3", "\"Formula\",\"abc"},
      {"wk4/sheetjs-crlfq9.wk4", "\"Formula\",\"abc\r\ndef\"\r\n\"Test\""},
  };
  fixtures::ExpectTextFragments(runner, cases);
}

TEST_F(RealFiles, DocumentInformation) {
  const std::string name = "wk4/lotos-02-A1-FILLED-FIRST.WK4";
  fs::path file = fixtures::RealLotusFile(name);
  // The corpus may lack this file, in which case the test is skipped and does not fail.
  if (file.empty()) GTEST_SKIP() << fixtures::MissingRealLotusFiles({name});
  auto properties = std::make_unique<DocProperties>();
  CallSettings settings;
  settings.encoding = "UTF-8";
  ASSERT_EQ(runner.propertiesFile(file, *properties, settings), 0);
  EXPECT_STREQ(properties->author, "hoodn_000");
  // The date and the count are checked only for being present, not for their value.
  EXPECT_NE(properties->creationDate[0], '\0');
  EXPECT_NE(properties->revisionsCount[0], '\0');
}

TEST_F(RealFiles, CallsOnSeveralThreadsAtOnce) {
  std::vector<fs::path> files = CorpusFiles();
  // The reference texts are made one after another with default settings, before any thread
  // starts.
  std::vector<std::string> alone;
  for (const fs::path& file : files)
    alone.push_back(runner.textStream(ReadFile(file)).text);
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized. Each thread writes only its own element, so
  // no lock is needed, and the counts are read after all threads have joined.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Each thread has a runner of its own, so the filter itself is the only thing they share.
      FilterRunner own;
      CallSettings settings;
      settings.locale = t % 2 ? 1000 : 2000;  // per-call locale tables must not leak across
      for (int round = 0; round < 5; ++round) {
        for (size_t i = 0; i < files.size(); ++i) {
          std::string text = own.textStream(ReadFile(files[i]), settings).text;
          // Only the threads with locale 1000 can be compared with the reference texts. Those with
          // locale 2000 are there to disturb them: a table set for one call and seen by another
          // would change the text.
          if (settings.locale == 1000 && text != alone[i]) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace ledgerline_test
