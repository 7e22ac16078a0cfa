/*
 * Checks the debug log from the path it is given to the text it leaves on disk. The fixture points
 * TMPDIR at a folder of its own, so the paths LogMakePath builds land where the test can inspect
 * them. A log is used in a fixed order: make the path, open it with the flags, write, close, and
 * only then read the file back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sheetmill/commbase.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Worked out before TMPDIR is replaced below, because temp_directory_path consults that
    // variable itself on POSIX systems. The test's name keeps the folders of different tests
    // apart.
    temp_ = fs::temp_directory_path() /
            ("commbase-log-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(temp_);
    setenv("TMPDIR", temp_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    fs::remove_all(temp_);
  }
  fs::path temp_;
};

TEST_F(DebugLogTest, PathLiesInTheQzwFolderOfTheTemporaryDirectory) {
  char buffer[kLogPathSize];
  LogMakePath("/home/user/Documents/budget 1994.wk4", "wk4", buffer);
  // The document's own extension stays and the second argument is added after it, hence
  // ".wk4.wk4.log". The folders of the document's path are dropped.
  EXPECT_EQ(fs::path(buffer), temp_ / "qzw" / "budget 1994.wk4.wk4.log");
}

TEST_F(DebugLogTest, PathNeverOverflowsItsBuffer) {
  for (size_t length : {1u, 100u, 200u, 250u, 259u, 260u, 1000u}) {
    for (const char* unit : {"a", "\xE6\x97\xA5"}) {  // ASCII, and a three-byte character
      std::string name;
      // Whole units are appended, so a name can exceed the length: 100 with the three-byte unit
      // gives 34 units, 102 bytes.
      while (name.size() < length)
        name += unit;
      // Eight spare bytes with a known pattern make a write past kLogPathSize visible without
      // damaging the stack.
      char buffer[kLogPathSize + 8];
      std::memset(buffer, 0x5A, sizeof buffer);
      LogMakePath(("/docs/" + name).c_str(), "123", buffer);
      size_t written = std::strlen(buffer);
      EXPECT_LT(written, kLogPathSize) << length;
      EXPECT_EQ(buffer[kLogPathSize], 0x5A) << "bytes past the buffer stay untouched";
      std::string path(buffer);
      EXPECT_TRUE(path.ends_with(".123.log")) << path;
      // a cut name never ends in half a character
      size_t end = path.size() - std::strlen(".123.log");
      EXPECT_NE(static_cast<unsigned char>(path[end - 1]), 0xE6);
    }
  }
}

TEST_F(DebugLogTest, NothingIsWrittenWithoutTheDebugFlag) {
  char path[kLogPathSize];
  LogMakePath("sheet.wk4", "wk4", path);
  CbLog* log = LogOpen(sheetmill::kFlagLoopGuard | 0x08, path);
  EXPECT_EQ(log, nullptr);
  // The null log is passed on deliberately: callers need no check of their own when logging is
  // off.
  LogWrite(0, log, "\nopened Appfile!", 0);
  LogClose(0, log);
  EXPECT_FALSE(fs::exists(temp_ / "qzw"));
}

TEST_F(DebugLogTest, WritesFormattedLinesWhenAsked) {
  char path[kLogPathSize];
  LogMakePath("sheet.wk4", "wk4", path);
  CbLog* log = LogOpen(sheetmill::kFlagDebugLog, path);
  ASSERT_NE(log, nullptr);
  // One argument serves both conversions, so 0x1b appears twice, each padded with spaces to four
  // columns.
  LogWrite(sheetmill::kFlagDebugLog, log, "Record Type=%4x Record Length=%4x", 0x1b);
  LogWrite(sheetmill::kFlagDebugLog, log, "\n%i Bytes", 4100);
  // The argument is a number, so %s is expected to come out literally while %% shrinks to one
  // percent sign.
  LogWrite(sheetmill::kFlagDebugLog, log, " 100%% %s kept", 5);
  LogClose(sheetmill::kFlagDebugLog, log);
  EXPECT_EQ(ReadAll(path), "Record Type=  1b Record Length=  1b\n4100 Bytes 100% %s kept");
}

TEST_F(DebugLogTest, RefusesLogsOutsideItsFolder) {
  std::string beside = (temp_ / "document.wk4.log").string();
  EXPECT_EQ(LogOpen(sheetmill::kFlagDebugLog, beside.c_str()), nullptr);
  // As text this path begins with the permitted folder, and only the ".." leads out of it, so
  // comparing prefixes alone would accept it.
  std::string escaping = (temp_ / "qzw" / ".." / "x.log").string();
  EXPECT_EQ(LogOpen(sheetmill::kFlagDebugLog, escaping.c_str()), nullptr);
  EXPECT_FALSE(fs::exists(beside));
}

}  // namespace
