/*
 * Checks that formats are told apart by content, using files built by the fixtures and a corpus of
 * real ones. Each file goes through the public DetectFormat by way of Detect, which returns
 * status, name and flag together for comparison. The fixture class gives its tests a temporary
 * folder that exists only while one test runs, and the corpus test reads its files where they are.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "sheetmill/filtergate.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

namespace fs = std::filesystem;
using namespace fixtures;

class DetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps simultaneous runs from sharing a folder. Tests in one process reuse the
    // name, which works because TearDown removes the folder each time.
    folder_ = fs::temp_directory_path() / ("filtergate-detect-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string write(const std::string& name, const Bytes& content) {
    fs::path path = folder_ / name;
    // The temporary stream closes at the end of this statement, so the content is complete on disk
    // before detection opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
    return path.string();
  }

  fs::path folder_;
};

struct Expected {
  int status;
  std::string name;
  int unreadable;
};

Expected Detect(const std::string& path) {
  FormatInfo info;
  // Filled with non-zero bytes so that a field DetectFormat failed to clear would show up. The
  // empty names and zero flags expected for refused files depend on this.
  std::memset(&info, 0x5A, sizeof info);
  int status = DetectFormat(path.c_str(), &info);
  return {status, info.formatName, info.unreadable};
}

TEST_F(DetectionTest, RecognisesTheFormatsByContentNotByName) {
  Bytes wk4 = Wk4File(Wk4Stream().bof().eof().bytes());
  Bytes v97 = Lotus123File(Lotus123Stream().bof(33, 1, Lotus123Stream::kVersion97).eof().bytes());
  Bytes millennium = Lotus123File(Lotus123Stream().bof().eof().bytes());
  // The same workbook as millennium but without its container, so the version word matches while
  // the closing label is absent.
  Bytes bare123 = Lotus123Stream().bof().eof().bytes();
  Bytes wk3 = Wk4Stream().bof(0, Wk4Stream::kVersionWk3).eof().bytes();
  struct Case {
    const char* file;
    Bytes content;
    Expected expected;
  };
  // File names deliberately disagree with contents. "short.wk4" has three of the six header bytes
  // detection needs. "unknown-version.wk4" is a well-formed first record whose bytes 0x99, 0x10
  // read as 0x1099, a version the table does not hold.
  const Case cases[] = {
      {"budget.txt", wk4, {0, "Lotus 1-2-3 V5", 0}},
      {"plain.wk4", v97, {0, "Lotus 1-2-3 97/98", 0}},
      {"noextension", millennium, {0, "Lotus 1-2-3 Millennium Edition", 0}},
      {"old.wk3", wk3, {0, "Lotus 1-2-3 V3", 0}},
      {"bare.123", bare123, {3002, "", 0}},  // a workbook without its container: cut off
      {"notes.123", AsBytes("Just some text, no spreadsheet"), {2001, "", 0}},
      {"empty.wk4", {}, {2001, "", 0}},
      {"short.wk4", {0, 0, 2}, {2001, "", 0}},
      {"unknown-version.wk4", RecordStream().record(0, {0x99, 0x10}).bytes(), {2001, "", 0}},
  };
  for (const auto& c : cases) {
    Expected found = Detect(write(c.file, c.content));
    EXPECT_EQ(found.status, c.expected.status) << c.file;
    EXPECT_EQ(found.name, c.expected.name) << c.file;
    EXPECT_EQ(found.unreadable, c.expected.unreadable) << c.file;
  }
}

TEST_F(DetectionTest, MissingFilesFoldersPipesAndBadArguments) {
  EXPECT_EQ(Detect((folder_ / "missing.wk4").string()).status, sheetmill::kStatusSourceCantOpen);
  EXPECT_EQ(Detect(folder_.string()).status, sheetmill::kStatusSourceCantOpen);
  fs::path pipe = folder_ / "pipe.wk4";
  // Opening a pipe for reading normally blocks until a writer appears, so without the regular-file
  // check this test would hang instead of failing.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(Detect(pipe.string()).status, sheetmill::kStatusSourceCantOpen)
      << "a pipe is refused without waiting for a writer";
  FormatInfo info;
  EXPECT_EQ(DetectFormat(nullptr, &info), sheetmill::kStatusSourceCantOpen);
  // The result pointer is checked before the source, so it does not matter whether "x" exists.
  EXPECT_EQ(DetectFormat("x", nullptr), sheetmill::kStatusOtherError);
}

// The version words of the real files, as other programs wrote them.
TEST(RealFileDetection, EveryCorpusFileGetsItsFormat) {
  struct Folder {
    const char* name;
    const char* format;
    int unreadable;
  };
  // The fm3 entry alone expects the flag: its version word has a name in the table but no filter.
  const Folder folders[] = {
      {"wk4", "Lotus 1-2-3 V5", 0},          {"wk3", "Lotus 1-2-3 V3", 0},
      {"wk1", "Lotus 1-2-3 V2", 0},          {"wks", "Lotus 1-2-3 V1", 0},
      {"fm3", "Lotus 1-2-3 Format File", 1},
  };
  for (const auto& folder : folders) {
    for (const fs::path& file : fixtures::RealLotusFiles({folder.name})) {
      Expected found = Detect(file.string());
      EXPECT_EQ(found.status, 0) << file;
      EXPECT_EQ(found.name, folder.format) << file;
      EXPECT_EQ(found.unreadable, folder.unreadable) << file;
    }
  }
  for (const fs::path& file : fixtures::RealLotusFiles({"123"})) {
    Expected found = Detect(file.string());
    // Both formats share the 123 folder, so the file name decides which is expected: version words
    // 0x1003 and 0x1004 give the 97/98 name, 0x1005 the Millennium one.
    bool is97 = file.filename().string().find("lotusftp") != std::string::npos;
    EXPECT_EQ(found.name, is97 ? "Lotus 1-2-3 97/98" : "Lotus 1-2-3 Millennium Edition")
        << file;
    EXPECT_EQ(found.unreadable, 0);
  }
}

}  // namespace
