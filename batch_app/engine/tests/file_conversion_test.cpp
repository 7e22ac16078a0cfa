// One file converted into its target: a failed write at any point, an empty document, a target
// that appears meanwhile and a killed run never cost an older target nor leave a file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "sheetmill/commbase.h"
#include "sheetmill/commbase_testing.h"
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/failure_reasons.h"
#include "sheetmill/engine/file_conversion.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/target_file.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace sheetmill;
using engine_test::ReadFile;
using engine_test::ScratchFolder;
using engine_test::WriteFile;
namespace fs = std::filesystem;

// Sorted, because a directory iterator has no fixed order. Comparing the complete list also
// exposes temporary files left behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A worksheet of some hundred rows, so that its text takes many writes.
std::vector<uint8_t> LongWorksheet() {
  // Rows 0 to 399 hold a label and a number each, 800 cells in all. The tests look for "row 0 of
  // text" and "row 399 of text" to tell that the beginning or the end of the sheet arrived.
  fixtures::Wk4Stream stream;
  stream.bof();
  for (uint16_t row = 0; row < 400; ++row) {
    stream.label(fixtures::CellAddress{row, 0, 0}, "row " + std::to_string(row) + " of text");
    stream.number(fixtures::CellAddress{row, 0, 1}, row * 1.5);
  }
  stream.eof().eof();
  return fixtures::Wk4File(stream.bytes());
}

RunParameters Utf8Parameters(const fs::path& folder) {
  RunParameters parameters;
  parameters.outputFolder = folder.string();
  parameters.encodingName = "UTF-8";
  parameters.languageName = "English";
  parameters.operation = kRoutineText;
  return parameters;
}

// Gives each test a folder with Book.wk4 in it and converts that file to Book.txt beside it. The
// log is silenced meanwhile and goes to stdout again afterwards.
class FileConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogStream(nullptr);
    WriteFile(folder_ / "Book.wk4", LongWorksheet());
  }
  void TearDown() override {
    // The injected failure is a global setting, so it is disarmed here even if a test stops
    // halfway.
    CommbaseFailWrite(0);
    SetLogStream(stdout);
  }
  FileResult Convert(const PublishChoices& choices) {
    return ConvertFile(Utf8Parameters(folder_.path()), folder_ / "Book.wk4", folder_ / "Book.txt",
                       choices);
  }
  ScratchFolder folder_;
};

#if defined(SHEETMILL_HAVE_LEDGERLINE)
// Every write operation of a conversion is made to fail in turn, until one runs through with
// no failure injected: each failure is the file's, and the older target stays as it was.
TEST_F(FileConversion, AFailedWriteAnywhereKeepsTheOlderTarget) {
  size_t failures = 0;
  // Round n lets write operation n fail. If a conversion makes five of them, rounds 1 to 5 fail,
  // round 6 meets no failure and must convert, and the loop ends with failures at 5.
  for (size_t n = 1;; ++n) {
    // Puts the older target back each round, so every failure is tested against the same starting
    // state.
    WriteFile(folder_ / "Book.txt", std::string("old text"));
    CommbaseFailWrite(n);
    FileResult result = Convert({.replace = true, .durable = false});
    // Fewer than n writes means that the failure was never reached and this conversion ran
    // undisturbed.
    bool injected = CommbaseWriteCount() >= n;
    CommbaseFailWrite(0);
    if (!injected) {
      EXPECT_EQ(result.outcome, FileOutcome::kConverted);
      EXPECT_NE(ReadFile(folder_ / "Book.txt").find("row 399 of text"), std::string::npos);
      break;
    }
    ++failures;
    EXPECT_EQ(result.outcome, FileOutcome::kFailed) << "write " << n;
    EXPECT_NE(result.systemError, 0) << "write " << n;
    EXPECT_TRUE(result.olderKept) << "write " << n;
    EXPECT_EQ(ReadFile(folder_ / "Book.txt"), "old text") << "write " << n;
    // Only the source and the older target may remain: the temporary file must be gone whichever
    // write failed.
    EXPECT_EQ(Names(folder_.path()), (std::vector<std::string>{"Book.txt", "Book.wk4"}))
        << "write " << n;
    // Stops the test if the injection never runs out, since the loop itself has no upper bound.
    ASSERT_LT(n, 10000u) << "the conversion never ran through";
  }
  EXPECT_GE(failures, 3u) << "the text takes several writes, the flush and the close";
}

TEST_F(FileConversion, ATextWithoutCellsIsEmptyAndSaysTheOlderTargetStays) {
  WriteFile(folder_ / "Book.wk4",
            fixtures::Wk4File(fixtures::Wk4Stream().bof().eof().eof().bytes()));
  // No target exists yet, so there is no older one to report as kept. In the second conversion
  // there is one, and it stays although replacing was allowed: an empty result never takes the
  // place of a text.
  FileResult fresh = Convert({});
  EXPECT_EQ(fresh.outcome, FileOutcome::kEmpty);
  EXPECT_FALSE(fresh.olderKept);
  WriteFile(folder_ / "Book.txt", std::string("old text"));
  FileResult kept = Convert({.replace = true, .durable = true});
  EXPECT_EQ(kept.outcome, FileOutcome::kEmpty);
  EXPECT_TRUE(kept.olderKept);
  EXPECT_EQ(ReadFile(folder_ / "Book.txt"), "old text");
  EXPECT_EQ(Names(folder_.path()), (std::vector<std::string>{"Book.txt", "Book.wk4"}));
}

TEST_F(FileConversion, ATargetThatAppearsIsReplacedOnlyWithConsent) {
  WriteFile(folder_ / "Book.txt", std::string("another run's text"));
  // The default choices don't allow replacing, so the conversion reports the existing file and
  // leaves its text alone.
  EXPECT_EQ(Convert({}).outcome, FileOutcome::kTargetExists);
  EXPECT_EQ(ReadFile(folder_ / "Book.txt"), "another run's text");
  EXPECT_EQ(Convert({.replace = true, .durable = true}).outcome, FileOutcome::kConverted);
  EXPECT_NE(ReadFile(folder_ / "Book.txt").find("row 0 of text"), std::string::npos);
  EXPECT_EQ(Names(folder_.path()), (std::vector<std::string>{"Book.txt", "Book.wk4"}));
}
#endif

// Both ways of making the file publish alike: never over a file that is there unless allowed.
TEST(TargetFiles, PublishWithoutReplacingUnlessAllowed) {
  for (bool named : {false, true}) {
    for (bool replace : {false, true}) {
      ScratchFolder folder;
      fs::path target = folder / "Book.txt";
      TargetFile file;
      ASSERT_EQ(file.Create(target, named ? TemporaryKind::kNamed : TemporaryKind::kAny), 0);
      WriteFile(file.WritePath(), std::string("new text"));
      // Written after Create, so a check made there can't have seen it: Publish itself has to
      // notice the file.
      WriteFile(target, std::string("appeared meanwhile"));
      // Starts at -1 to prove that Publish sets it in both outcomes, to 0 on success and to EEXIST
      // on refusal.
      int error = -1;
      Publication published = file.Publish({.replace = replace, .durable = true}, error);
      EXPECT_EQ(published, replace ? Publication::kPublished : Publication::kExists)
          << named << replace;
      EXPECT_EQ(error, replace ? 0 : EEXIST);
      EXPECT_EQ(ReadFile(target), replace ? "new text" : "appeared meanwhile");
      // Checked while the TargetFile object is still alive, so the temporary must be gone once
      // Publish returns, not just after the destructor.
      EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"Book.txt"});
    }
  }
}

// A target whose name is as long as a folder entry may be still gets a temporary name that fits.
TEST(TargetFiles, TheLongestNamesPublishToo) {
  ScratchFolder folder;
  // With ".txt" the name has 255 bytes, the usual limit for a folder entry, so a temporary name
  // that adds anything must shorten it. The loop swaps bytes 190 to 249 for 30 two-byte characters
  // without changing the length; a cut inside one of them would leave broken UTF-8.
  std::string longest(251, 'x');
  for (size_t at = 190; at + 2 <= longest.size(); at += 2)
    longest.replace(at, 2, "\xC3\xA4");  // two-byte characters across the place of the cut
  fs::path target = folder / (longest + ".txt");
  TargetFile file;
  ASSERT_EQ(file.Create(target, TemporaryKind::kNamed), 0);
  WriteFile(file.WritePath(), std::string("text"));
  int error = -1;
  EXPECT_EQ(file.Publish({.replace = true, .durable = false}, error), Publication::kPublished)
      << std::strerror(error);
  EXPECT_EQ(ReadFile(target), "text");
}

TEST(TargetFiles, StaleTemporariesOfEndedRunsAreRemoved) {
  ScratchFolder folder;
  // Provides a process id that belongs to no running process: the child exits at once, and waitpid
  // collects it so that it doesn't linger as a zombie. It leaves by _exit to skip the test
  // program's own clean-up.
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  std::string own = std::to_string(::getpid()), gone = std::to_string(ended);
  // Only the first name qualifies. The others carry the id of this running process, an x in place
  // of an id, no leading dot, or an extra ending, so one file is removed and four stay.
  for (const std::string& name : std::vector<std::string>{
           ".Book.txt." + gone + "-0.part", ".Book.txt." + own + "-3.part", ".Book.txt.x-1.part",
           "Book.txt." + gone + "-0.part", ".Book.txt." + gone + "-0.part.txt"}) {
    WriteFile(folder / name, std::string("text"));
  }
  EXPECT_EQ(RemoveStaleTemporaries(folder.path()), 1u);
  EXPECT_FALSE(fs::exists(folder / (".Book.txt." + gone + "-0.part")));
  EXPECT_EQ(Names(folder.path()).size(), 4u);
}

// A run stopped by a signal removes its temporary files on the way out.
TEST(TargetFiles, ASignalRemovesTheRunsTemporaries) {
  ScratchFolder folder;
  for (int signal : {SIGINT, SIGTERM}) {
    pid_t child = ::fork();
    // The child leaves by the signal or by _exit, so its copy of the scratch folder is never
    // destroyed and can't hide a leftover from the parent. Exit code 3 means that the temporary
    // couldn't be created, 4 that the signal didn't end the process.
    if (child == 0) {
      RemoveTemporariesOnSignals();
      TargetFile file;
      if (file.Create(folder / "Book.txt", TemporaryKind::kNamed) != 0) ::_exit(3);
      ::raise(signal);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must still die of the signal itself after cleaning up, so that whoever started the
    // run can see why it ended.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    // The names are read only when the check fails; in an empty folder at(0) would throw.
    EXPECT_TRUE(fs::is_empty(folder.path())) << Names(folder.path()).at(0);
  }
}

TEST(FailureReasons, SayWhatIsWrongInPlainWords) {
  SetMessageLanguage(kLanguageEnglish);
  struct Case {
    int status;
    int error;
    // Each reason is compared by its beginning only, which leaves open what follows the bracket in
    // the EIO case. The last case passes no system error, so its wording can't come from there,
    // and -7 stands for a status without a text of its own.
    const char* reason;
  } const cases[] = {
      {kStatusInvalidLotusFile, 0, "the file is damaged"},
      {kStatusMaxLoopCount, 0, "the file is damaged"},
      {kStatusEncrypted, 0, "the file is protected by a password"},
      {kStatusCantWrite, ENOSPC, "the disk holding out is full"},
      {kStatusCantWrite, EDQUOT, "the disk holding out is full"},
      {kStatusTargetCantCreate, EROFS, "the folder out is on a read-only disk"},
      {kStatusTargetCantCreate, EACCES, "no permission to write in the folder out"},
      {kStatusTargetCantCreate, ENOENT, "the folder out does not exist"},
      {kStatusCantWrite, EIO, "the text could not be written to out/Book.txt ("},
      {kStatusNoMemory, 0, "not enough memory"},
      {-7, 0, "an unexpected error (status -7)"},
      {kStatusSourceCantOpen, 0, "no such file or folder"},
  };
  for (const Case& c : cases) {
    FailureFacts facts{c.status, c.error, "missing/Book.wk4", "out/Book.txt"};
    EXPECT_TRUE(FailureReason(facts).starts_with(c.reason)) << FailureReason(facts);
  }
  FailureFacts damaged{kStatusInvalidLotusFile, 0, "Book.wk4", "Book.txt"};
  // The longer form adds the number and the text of the status in brackets; the expected text is
  // taken from StatusText, so rewording it there doesn't break this check.
  EXPECT_EQ(FailureReasonWithStatus(damaged),
            "the file is damaged [status 3002: " + std::string(StatusText(3002)) + "]");
}

}  // namespace
