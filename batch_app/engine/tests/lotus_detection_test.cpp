/*
 * Checks how a file is judged to be a Lotus worksheet: detection yields a status, a format name
 * and an unreadable mark, and acceptance is decided from those. Sample files cover real formats, a
 * fake dispatcher covers answers that are hard to produce from files, and special files check that
 * detection returns without blocking.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine_test_support.h"
#include "sheetmill/engine/lotus_detection.h"
#include "sheetmill/engine/text.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace sheetmill;
using engine_test::CorpusFile;

// Real files and what the program makes of them: the worksheets its filters read are accepted.
TEST(IsLotusFile, RealFilesOfEachFormat) {
  struct Case {
    const char* file;
    const char* format;
    bool accepted;
  };
  const Case cases[] = {
      {"wk4/sheetjs-CRLFR9.WK4", "Lotus 1-2-3 V5", true},
      {"wk4/pyl-example.wk4", "Lotus 1-2-3 V5", true},
      {"123/opf-testLotus123-lotusftp.123", "Lotus 1-2-3 97/98", true},
      {"123/sheetjs-CRLFR9.123", "Lotus 1-2-3 Millennium Edition", true},
      {"wk3/pyl-example.wk3", "Lotus 1-2-3 V3", true},
      {"wk1/sheetjs-CRLFR9.WK1", "Lotus 1-2-3 V2", true},
      {"wks/sheetjs-crlfq9.wks", "Lotus 1-2-3 V1", true},
      {"fm3/sheetjs-CRLFR9.FM3", "Lotus 1-2-3 Format File", false},
  };
  // Sample files may be absent on a machine. Their names are collected while the rest are still
  // checked, and the test is reported as skipped at the end instead of passing with gaps.
  std::vector<std::string> missing;
  for (const Case& c : cases) {
    auto path = CorpusFile(c.file);
    if (path.empty()) {
      missing.push_back(c.file);
      continue;
    }
    EXPECT_EQ(IsLotusFile(path), c.accepted) << c.file;
    // The name is checked apart from the verdict, since a format can be recognised and still be
    // refused, as the FM3 row shows.
    EXPECT_EQ(DetectFileFormat(path).name, c.format) << c.file;
  }
  if (!missing.empty()) GTEST_SKIP() << fixtures::MissingRealLotusFiles(missing);
}

TEST(IsLotusFile, TheContentDecidesNotTheName) {
  engine_test::ScratchFolder folder;
  engine_test::WriteFile(folder / "Report.xyz",
                         fixtures::Wk4File(fixtures::Wk4Stream().bof().eof().bytes()));
  engine_test::WriteFile(folder / "Book.123", std::string("just some text, not a workbook\n"));
  EXPECT_TRUE(IsLotusFile(folder / "Report.xyz"));
  // The overload taking UTF-16 text must agree with the one taking a path.
  EXPECT_TRUE(IsLotusFile(PathToUtf16(folder / "Report.xyz")));
  EXPECT_FALSE(IsLotusFile(folder / "Book.123"));
  EXPECT_FALSE(IsLotusFile(folder / "missing.wk4"));
  // A missing file and a folder both give a plain false, with no exception for the caller to
  // handle.
  EXPECT_FALSE(IsLotusFile(folder.path()));
}

// Acceptance needs status 0, no unreadable mark and a known worksheet name matched exactly. The
// row with a trailing space after "V5" is refused, as is the correct name with status 2001.
TEST(IsLotusFile, TheDispatchersVerdictMustBeExact) {
  struct Case {
    int status;
    const char* name;
    int unreadable;
    bool accepted;
  };
  const Case cases[] = {
      {0, "Lotus 1-2-3 97/98", 0, true},        {0, "Lotus 1-2-3 2000", 0, true},
      {0, "Lotus 1-2-3 97/98", 1, false},  // a Lotus file no filter reads
      {0, "lotus 1-2-3 97/98", 0, false},  // letter case counts
      {0, "Lotus 1-2-3 V5 ", 0, false},         {2001, "Lotus 1-2-3 V5", 0, false},
      {0, "Lotus 1-2-3 V2", 0, true},            // an older worksheet once a filter reads it
      {0, "Lotus 1-2-3 Format File", 0, false},  // the layout beside a worksheet, no worksheet
  };
  // Supplies the detection result for as long as it lives, so the made-up path in the loop plays
  // no part. All three answers are set in each round, and nothing carries over from the row
  // before.
  engine_test::FakeFiltergate dispatcher;
  for (const Case& c : cases) {
    dispatcher.answers().detectStatus = c.status;
    dispatcher.answers().formatName = c.name;
    dispatcher.answers().unreadable = c.unreadable;
    EXPECT_EQ(IsLotusFile(std::filesystem::path("/any")), c.accepted) << c.name;
  }
}

}  // namespace

namespace {

// Opening a pipe for reading blocks until somebody writes, and /dev/zero has no end, so the kind
// of file has to be checked before it is opened. A regression here would show as a hanging test
// rather than a failed one.
TEST(IsLotusFile, PipesAndDevicesAreNeverOpened) {
  engine_test::ScratchFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe.wk4").c_str(), 0600), 0);
  EXPECT_FALSE(sheetmill::IsLotusFile(folder / "pipe.wk4"));  // would wait for a writer
  // Detection reports a failure status for the pipe, so callers that skip the yes-or-no check are
  // covered too.
  EXPECT_EQ(sheetmill::DetectFileFormat(folder / "pipe.wk4").status, 2001);
  EXPECT_FALSE(sheetmill::IsLotusFile("/dev/zero"));
}

}  // namespace
