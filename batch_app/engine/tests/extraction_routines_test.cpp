/*
 * Runs the extraction routines by their code against the fake dispatcher and checks the returned
 * status, the operation called, the log and the target file. A typical case creates the fake, sets
 * its answers, fills a job, starts the log capture and then calls RunRoutine; new objects for each
 * case keep calls and log lines from mixing. The error callback is tested directly, and where the
 * real filter is built in, a real worksheet goes through two routines without the fake.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine_test_support.h"
#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/status.h"

namespace {

using namespace sheetmill;
using engine_test::FakeFiltergate;
using engine_test::LogCapture;
using engine_test::ReadFile;
using engine_test::ScratchFolder;
namespace fs = std::filesystem;

// The source path need not exist, because the fake never opens it. The job is filled from the
// parameters once, here: a test that changes the parameters later must call FillJob again.
struct JobInFolder {
  explicit JobInFolder(const ScratchFolder& folder, int operation) {
    parameters.outputFolder = folder.path().string();
    parameters.encodingName = "UTF-8";
    parameters.languageName = "English";
    parameters.operation = operation;
    FillJob(parameters, "/in/Book.123", job);
  }
  RunParameters parameters;
  ConversionJob job;
};

// Replaces the first %T only; a line without one, as the property routines log, comes back
// unchanged.
std::string WithTarget(std::string line, const std::string& target) {
  if (size_t at = line.find("%T"); at != std::string::npos) line.replace(at, 2, target);
  return line;
}

// Every routine's operation and log lines, for a call that succeeds and one that fails.
TEST(Routines, EachCallsItsOperationAndLogsItsLine) {
  struct Case {
    int code;
    const char* operation;
    const char* success;  // %T stands for the target path
    const char* failure;
  };
  // The page total of 3 is the default of FakeAnswers::pages. Lines are compared whole, down to
  // the full stop that the success lines have and the failure lines lack.
  const Case cases[] = {
      {1, "GetPageText_V4", "GetPageText_V4 from /in/Book.123 to %T succeeded, total pages: 3.\n",
       "GetPageText_V4 from /in/Book.123 to %T failed, error code: 3002\n"},
      {2, "GetProperty_V4", "GetProperty_V4 from /in/Book.123 succeeded.\n",
       "GetProperty_V4 from /in/Book.123 failed, error code: 3002\n"},
      {3, "GetPwdText_V4", "GetPwdText_V4 from /in/Book.123 to %T succeeded.\n",
       "GetPwdText_V4 from /in/Book.123 to %T failed, error code: 3002\n"},
      {4, "GetPwdPageText_V4",
       "GetPwdPageText_V4 from /in/Book.123 to %T succeeded, total pages: 3.\n",
       "GetPwdPageText_V4 from /in/Book.123 to %T failed, error code: 3002\n"},
      {5, "GetPwdProperty_V4", "GetPwdProperty_V4 from /in/Book.123 succeeded.\n",
       "GetPwdProperty_V4 from /in/Book.123 failed, error code: 3002\n"},
      {6, "GetTextStream_V4", "GetTextStream_V4 from /in/Book.123 to %T succeeded.\n",
       "GetTextStream_V4 from /in/Book.123 to %T failed, error code: 3002\n"},
      {7, "GetPageTextStream_V4",
       "GetPageTextStream_V4 from /in/Book.123 to %T succeeded, total pages: 3.\n",
       "GetPageTextStream_V4 from /in/Book.123 to %T failed, error code: 3002\n"},
      {8, "GetText", "GetText from /in/Book.123 to %T succeeded.\n",
       "GetText from /in/Book.123 to %T failed, error code: 3002\n"},
      {9, "GetPageText", "GetPageText from /in/Book.123 to %T succeeded, total pages: 3.\n",
       "GetPageText from /in/Book.123 to %T failed, error code: 3002\n"},
      {10, "GetProperty", "GetProperty from /in/Book.123 succeeded.\n",
       "GetProperty from /in/Book.123 failed, error code: 3002\n"},
      {11, "GetPwdText", "GetPwdText from /in/Book.123 to %T succeeded.\n",
       "GetPwdText from /in/Book.123 to %T failed, error code: 3002\n"},
      {12, "GetPwdPageText", "GetPwdPageText from /in/Book.123 to %T succeeded, total pages: 3.\n",
       "GetPwdPageText from /in/Book.123 to %T failed, error code: 3002\n"},
      {13, "GetPwdProperty", "GetPwdProperty from /in/Book.123 succeeded.\n",
       "GetPwdProperty from /in/Book.123 failed, error code: 3002\n"},
  };
  for (const Case& c : cases) {
    for (int status : {0, 3002}) {
      // Made anew for each status, so the list of calls holds exactly one name and the failing run
      // finds no target from the successful one.
      ScratchFolder folder;
      FakeFiltergate dispatcher;
      dispatcher.answers().status = status;
      JobInFolder in(folder, c.code);
      LogCapture log;
      EXPECT_EQ(RunRoutine(c.code, &in.job), status) << c.operation;
      EXPECT_EQ(dispatcher.answers().calls, std::vector<std::string>{c.operation});
      EXPECT_EQ(log.text(), WithTarget(status == 0 ? c.success : c.failure, in.job.targetPath))
          << c.operation;
      EXPECT_EQ(RoutineName(c.code), c.operation);
    }
  }
}

TEST(Routines, ANullJobReturnsMinusOneAndCallsNothing) {
  FakeFiltergate dispatcher;
  LogCapture log;
  // Code 2 is a valid routine that otherwise calls the dispatcher and logs a line, so the -1 and
  // the silence come from the null job.
  EXPECT_EQ(RunRoutine(2, nullptr), -1);
  EXPECT_TRUE(dispatcher.answers().calls.empty());
  EXPECT_EQ(log.text(), "");
}

TEST(Routines, CodesOutsideTheTableRunTheFirstRoutine) {
  // The table runs from 0 to 13: -1 lies just below it, 14 just above and 99 far outside. All
  // three must fall back to routine 0, which the operation GetText_V4 and the text in the target
  // confirm.
  for (int code : {-1, 14, 99}) {
    ScratchFolder folder;
    FakeFiltergate dispatcher;
    JobInFolder in(folder, code);
    EXPECT_EQ(RunRoutine(code, &in.job), 0);
    EXPECT_EQ(dispatcher.answers().calls, std::vector<std::string>{"GetText_V4"});
    EXPECT_EQ(ReadFile(in.job.targetPath), "\"a\",1\r\n");
  }
}

TEST(Routines, TheFirstRoutineReportsFailuresByMessageBoxOnly) {
  struct Case {
    int status;
    std::vector<std::u16string> boxes;
  };
  // Statuses 3002 and 22 each bring one box. Status -1 is returned to the caller but shows none,
  // just like success.
  const Case cases[] = {
      {3002, {u"Invalid Lotus file!"}}, {0, {}}, {-1, {}}, {22, {u"File can't be open!"}}};
  // The texts below are compared in English, so the language is fixed here and not left to an
  // earlier test.
  SetMessageLanguage(kLanguageEnglish);
  for (const Case& c : cases) {
    ScratchFolder folder;
    FakeFiltergate dispatcher;
    dispatcher.answers().status = c.status;
    engine_test::RecordingMessages messages;
    // Declared after the recorder, so it is destroyed before it and the installed service never
    // outlives its object.
    ScopedMessageService installed(messages);
    LogCapture log;
    JobInFolder in(folder, 0);
    EXPECT_EQ(RunRoutine(0, &in.job), c.status);
    std::vector<std::u16string> texts;
    for (const auto& box : messages.shown) {
      texts.push_back(box.text);
      EXPECT_EQ(box.caption, u"Wrong");
      EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_EQ(texts, c.boxes) << c.status;
    // Unlike routines 1 to 13, routine 0 leaves the log empty even when it fails.
    EXPECT_EQ(log.text(), "");
  }
}

TEST(Routines, PropertyRoutinesWriteTheRecordInTheirOptionsEncoding) {
  ScratchFolder folder;
  FakeFiltergate dispatcher;
  // Copies four bytes by count, because a string copy would stop at the first zero. They are the
  // letters A and B in little-endian UTF-16.
  std::memcpy(dispatcher.answers().properties.title, "A\0B\0", 4);
  for (int code : {2, 10}) {
    JobInFolder in(folder, code);
    in.parameters.encodingName = "UTF-16";
    // The constructor filled the job for UTF-8; only a second FillJob carries the new encoding
    // into it.
    FillJob(in.parameters, "/in/Book.123", in.job);
    LogCapture log;
    ASSERT_EQ(RunRoutine(code, &in.job), 0);
    // The title's four bytes come out unchanged, followed by 66 zero bytes, 70 in all. The
    // explicit length keeps the zeros inside the expected string.
    EXPECT_EQ(ReadFile(in.job.targetPath), std::string("A\0B\0", 4) + std::string(66, '\0'));
  }
}

TEST(Routines, APropertyWriterFailureIsLoggedWithItsStatus) {
  FakeFiltergate dispatcher;
  RunParameters parameters;
  parameters.outputFolder = "/nonexistent-folder/";
  ConversionJob job;
  FillJob(parameters, "/in/Book.123", job);
  LogCapture log;
  // The fake answers 0, so the 22 comes from opening the target for the properties. The writer
  // logs its own line first, then the routine logs the failure with the same status.
  EXPECT_EQ(RunRoutine(2, &job), 22);
  EXPECT_EQ(log.text(),
            "can't open /nonexistent-folder/Book.txt\n"
            "GetProperty_V4 from /in/Book.123 failed, error code: 22\n");
}

// What a stream routine leaves behind, by the call's outcome and the caller's flags.
TEST(StreamRoutines, KeepOrDeleteTheTarget) {
  struct Case {
    int status;
    std::string text;
    uint32_t flags;
    uint32_t appFlags;
    bool kept;
  };
  // A target is kept only if it holds text and the call succeeded, ended with 3005, or had 0x1000
  // set in flags or 2 in appFlags. So 3002 with "partial" and flags 8 deletes it, adding 0x1000
  // keeps it, and the same flags with empty text delete it again.
  const Case cases[] = {
      {0, "text", 8, 0, true},
      {0, "", 8, 0, false},           // nothing written: no empty file left behind
      {3005, "partial", 8, 0, true},  // cut at the output budget on purpose
      {22, "partial", 8, 0, false},
      {3002, "partial", 8, 0, false},
      {3002, "partial", 8 | 0x1000, 0, true},
      {3002, "partial", 8, 2, true},
      {3002, "", 8 | 0x1000, 0, false},
  };
  for (int code : {6, 7}) {
    for (const Case& c : cases) {
      ScratchFolder folder;
      FakeFiltergate dispatcher;
      dispatcher.answers().status = c.status;
      dispatcher.answers().text = c.text;
      JobInFolder in(folder, code);
      // Set on the job after FillJob has run, so that filling it can't overwrite the case's
      // values.
      in.job.options.flags = c.flags;
      in.job.options.appFlags = c.appFlags;
      LogCapture log;
      EXPECT_EQ(RunRoutine(code, &in.job), c.status);
      // Asks for the file itself, as ReadFile would return an empty string for a missing one as
      // well.
      EXPECT_EQ(fs::exists(in.job.targetPath), c.kept) << code << " " << c.status << " " << c.text;
      if (c.kept) {
        EXPECT_EQ(ReadFile(in.job.targetPath), c.text);
      }
    }
  }
}

TEST(StreamRoutines, AnUncreatableTargetIsReported) {
  FakeFiltergate dispatcher;
  RunParameters parameters;
  parameters.outputFolder = "/nonexistent-folder/";
  ConversionJob job;
  FillJob(parameters, "/in/Book.123", job);
  LogCapture log;
  // The target is opened before the dispatcher is called, hence the empty list of calls. The
  // status is 23 here, while a property routine gives 22 for the same folder.
  EXPECT_EQ(RunRoutine(6, &job), 23);
  EXPECT_TRUE(dispatcher.answers().calls.empty());
}

TEST(ErrorCallback, PrintsTheRecordAndAnswersByItsCode) {
  LogCapture log;
  OleErr error{};
  error.level = 2;
  std::strcpy(error.engineName, "Ledgerline");
  error.code = 3002;
  // A record with a nonzero code answers 1 and one with code 0 answers 0, yet both are printed. A
  // null record answers 0 and prints nothing, so the log below holds two records, not three.
  EXPECT_EQ(ReportOleError(&error), 1);
  error.code = 0;
  EXPECT_EQ(ReportOleError(&error), 0);
  EXPECT_EQ(ReportOleError(nullptr), 0);
  EXPECT_EQ(
      log.text(),
      "This OleErr is level 2\nThis OleErr's code is 3002\nThis OleErr's Engine is Ledgerline\n"
      "This OleErr is level 2\nThis OleErr's code is 0\nThis OleErr's Engine is Ledgerline\n");
}

#if defined(SHEETMILL_HAVE_LEDGERLINE)
TEST(Routines, ConvertARealWorksheet) {
  auto source = engine_test::CorpusFile("wk4/sheetjs-CRLFR9.WK4");
  if (source.empty()) GTEST_SKIP() << "corpus missing";
  ScratchFolder folder;
  RunParameters parameters;
  parameters.outputFolder = folder.path().string();
  parameters.encodingName = "UTF-8";
  parameters.languageName = "English";
  for (int code : {0, 6}) {
    ConversionJob job;
    ASSERT_EQ(FillJob(parameters, source, job), 0);
    LogCapture log;
    EXPECT_EQ(RunRoutine(code, &job), 0);
    EXPECT_NE(ReadFile(job.targetPath).find("Formula"), std::string::npos);
    // Both codes write to the same path; without the removal, routine 6 could pass on the text
    // routine 0 left there.
    fs::remove(job.targetPath);
  }
}
#endif

}  // namespace
