/*
 * Exercises the file layer against real files in a folder that each test creates and removes. Most
 * tests open a CbFile, move through it with seeks, reads or writes, and compare the results with
 * what the file must hold; others pass bad arguments or force writes to fail. Write errors are
 * also kept in a per-thread record that FileTakeWriteError returns and clears, so tests that rely
 * on it empty it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "sheetmill/commbase.h"
#include "sheetmill/commbase_testing.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() /
        ("commbase-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string pathOf(const std::string& name) const { return (folder_ / name).string(); }

  std::string write(const std::string& name, const std::string& content) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(pathOf(name), std::ios::binary) << content;
    return pathOf(name);
  }

  fs::path folder_;
};

TEST_F(FilesTest, ReadsSeeksAndMeasuresAFile) {
  CbFile* file = FileOpen(write("data.bin", "0123456789").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FileLength(file), 10);
  char buffer[8] = {};
  EXPECT_EQ(FileSeek(file, 4, 0), 0);
  EXPECT_EQ(FileRead(buffer, 1, 3, file), 3u);
  EXPECT_EQ(std::string(buffer, 3), "456");
  EXPECT_EQ(FileTell(file), 7);
  // Two bytes before the end of ten is position 8, so the read of eight below gets two bytes and
  // stops at 10; stepping back one then gives 9.
  EXPECT_EQ(FileSeek(file, -2, 2), 0);
  EXPECT_EQ(FileRead(buffer, 1, 8, file), 2u) << "a short read returns what was there";
  EXPECT_EQ(FileSeek(file, -1, 1), 0);
  EXPECT_EQ(FileTell(file), 9);
  EXPECT_EQ(FileLength(file), 10) << "measuring keeps the position";
  EXPECT_EQ(FileTell(file), 9);
  EXPECT_EQ(FileSeek(file, -100, 0), -1);
  EXPECT_EQ(FileSeek(file, 0, 7), -1) << "unknown origin";
  EXPECT_EQ(FileClose(file), 0);
}

// Reads go through a window of the file; whatever the pattern of seeks and reads, the bytes and
// positions must be those of the file itself.
TEST_F(FilesTest, RandomSeeksAndReadsSeeTheFileAsItIs) {
  std::string content(100000, '\0');
  // A fixed seed repeats the same sequence on every run, so the step number in a failure message
  // is enough to reproduce it.
  std::mt19937 random(5);
  for (char& c : content)
    c = static_cast<char>(random());
  CbFile* file = FileOpen(write("random.bin", content).c_str(), "rb");
  ASSERT_NE(file, nullptr);
  int64_t position = 0;
  std::vector<char> buffer(40000);
  for (int step = 0; step < 3000; ++step) {
    int origin = static_cast<int>(random() % 3);
    // Offsets run from -60000 to 59999, so with 100000 bytes of content targets fall before the
    // start and past the end as well as inside.
    int64_t offset = static_cast<int64_t>(random() % 120000) - 60000;
    int64_t base = origin == 0 ? 0 : origin == 1 ? position : int64_t(content.size());
    // Only a target before byte 0 is refused. Seeking past the end succeeds, and the next read
    // there returns nothing.
    int expected = base + offset < 0 ? -1 : 0;
    ASSERT_EQ(FileSeek(file, offset, origin), expected) << step;
    // A refused seek must leave the position alone, which the FileTell check confirms.
    if (expected == 0) position = base + offset;
    ASSERT_EQ(FileTell(file), position);
    // About half the requests are under 64 bytes and the rest go up to 39999, mixing many small
    // reads with ones that span large stretches.
    size_t wanted = random() % 2 ? random() % 64 : random() % buffer.size();
    size_t available = position < int64_t(content.size()) ? content.size() - size_t(position) : 0;
    size_t got = FileRead(buffer.data(), 1, wanted, file);
    ASSERT_EQ(got, std::min(wanted, available)) << step;
    // substr throws when its start lies past the end, so the position is capped: 130000 becomes
    // 100000 and yields the empty string that matches a read of zero bytes.
    ASSERT_EQ(std::string(buffer.data(), got),
              content.substr(size_t(std::min<int64_t>(position, int64_t(content.size()))), got));
    position += int64_t(got);
  }
  EXPECT_EQ(FileLength(file), int64_t(content.size()));
  EXPECT_EQ(FileClose(file), 0);
}

TEST_F(FilesTest, WritesCreatesAndDeletes) {
  std::string path = pathOf("out.txt");
  CbFile* file = FileOpen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FileLength(file), 0);
  EXPECT_EQ(FileWrite("abc", 1, 3, file), 3u);
  EXPECT_EQ(FileLength(file), 3) << "what was written counts before the close";
  EXPECT_EQ(FileClose(file), 0);
  EXPECT_EQ(fs::file_size(path), 3u);
  EXPECT_EQ(FileDelete(path.c_str()), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(FileDelete(path.c_str()), -1);
}

#if !defined(_WIN32)
// A target that is not a regular file belongs to the caller: a pipe, a link or a folder stays.
TEST_F(FilesTest, DeletingLeavesAnythingButARegularFile) {
  std::string pipe = pathOf("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string linked = write("linked.txt", "kept");
  std::string link = pathOf("link");
  fs::create_symlink(linked, link);
  std::string folder = pathOf("folder");
  fs::create_directory(folder);
  // symlink_status examines the link itself; following it would report on linked.txt and miss a
  // deleted link.
  for (const std::string& path : {pipe, link, folder}) {
    EXPECT_EQ(FileDelete(path.c_str()), -1) << path;
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
  }
  EXPECT_EQ(fs::file_size(linked), 4u);
}
#endif

TEST_F(FilesTest, MeasuringAStreamOpenForWritingKeepsItsPosition) {
  CbFile* file = FileOpen(pathOf("both.bin").c_str(), "w+b");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FileWrite("abcdef", 1, 6, file), 6u);
  ASSERT_EQ(FileSeek(file, 2, 0), 0);
  EXPECT_EQ(FileLength(file), 6);
  EXPECT_EQ(FileTell(file), 2);
  char buffer[8] = {};
  // Asking for eight bytes with four left runs into the end of the file. A C stream allows a write
  // straight after a read only in that case, or after a seek or flush.
  EXPECT_EQ(FileRead(buffer, 1, 8, file), 4u);
  EXPECT_EQ(std::string(buffer, 4), "cdef");
  EXPECT_EQ(FileWrite("gh", 1, 2, file), 2u);
  // The two bytes land after the original six, giving a length and position of 8.
  EXPECT_EQ(FileLength(file), 8);
  EXPECT_EQ(FileTell(file), 8);
  EXPECT_EQ(FileClose(file), 0);
}

// The window stops at the length measured when the file was opened: a file that grows while it
// is read shows no more than it had then.
TEST_F(FilesTest, AFileIsReadAsItWasWhenOpened) {
  std::string path = write("grows.bin", "0123456789");
  CbFile* file = FileOpen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Appended through a second stream that closes at once, so the disk holds 13 bytes while the
  // open file must still report 10.
  std::ofstream(path, std::ios::binary | std::ios::app) << "abc";
  char buffer[16] = {};
  EXPECT_EQ(FileRead(buffer, 1, 16, file), 10u);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(FileLength(file), 10);
  EXPECT_EQ(FileClose(file), 0);
}

TEST_F(FilesTest, BadArgumentsGiveTheFailureValues) {
  EXPECT_EQ(FileOpen(pathOf("missing.wk4").c_str(), "rb"), nullptr);
  EXPECT_EQ(FileOpen(pathOf("no/such/folder/out.txt").c_str(), "wb"), nullptr);
  EXPECT_EQ(FileOpen(nullptr, "rb"), nullptr);
  EXPECT_EQ(FileOpen("", "rb"), nullptr);
  // The file is created first, so the mode is the only reason left for the null result.
  EXPECT_EQ(FileOpen(write("x", "x").c_str(), "r"), nullptr) << "text modes are refused";
  EXPECT_EQ(FileOpen(pathOf("x").c_str(), nullptr), nullptr);
  char buffer[4];
  EXPECT_EQ(FileClose(nullptr), -1);
  EXPECT_EQ(FileRead(buffer, 1, 4, nullptr), 0u);
  EXPECT_EQ(FileWrite(buffer, 1, 4, nullptr), 0u);
  EXPECT_EQ(FileSeek(nullptr, 0, 0), -1);
  EXPECT_EQ(FileTell(nullptr), -1);
  // A null file measures 0, the same as an empty one, whereas FileTell answers -1; the length
  // alone cannot reveal a failed open.
  EXPECT_EQ(FileLength(nullptr), 0);
  EXPECT_EQ(FileDelete(nullptr), -1);
  EXPECT_EQ(FileDelete(""), -1);
}

TEST_F(FilesTest, ReadsBeyondTwoGigabyteOffsetsAreNotTruncated) {
  CbFile* file = FileOpen(pathOf("sparse.bin").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // 3 << 30 is 3221225472, beyond the 2147483647 that a signed 32-bit offset can hold. The int64_t
  // operand keeps the shift itself from overflowing. Nothing is written, so the test needs no disk
  // space.
  const int64_t far = int64_t{3} << 30;
  ASSERT_EQ(FileSeek(file, far, 0), 0);
  EXPECT_EQ(FileTell(file), far);
  EXPECT_EQ(FileClose(file), 0);
}

// A full disk shows itself when the buffer is flushed, often while the length is measured; the C
// library then drops the bytes, so the close that follows must still report the loss.
TEST_F(FilesTest, AFullDiskIsReportedByTheCloseEvenAfterAFailedFlush) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // Discards any error an earlier test left on this thread, so the code taken below comes from
  // this file.
  FileTakeWriteError();
  CbFile* file = FileOpen("/dev/full", "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FileWrite("some text", 1, 9, file), 9u) << "the bytes are only buffered here";
  // The result is ignored: the call is here to provoke the failed flush before the close.
  FileLength(file);
  EXPECT_EQ(FileClose(file), -1);
  EXPECT_EQ(FileTakeWriteError(), ENOSPC);
  EXPECT_EQ(FileTakeWriteError(), 0) << "taken once";
}

// Every write operation of a small text is made to fail in turn; each failure reaches the
// writer or the close, and the thread's record names it.
TEST_F(FilesTest, EveryInjectedWriteFailureSurfaces) {
  auto writeText = [&] {
    CbFile* file = FileOpen(pathOf("out.txt").c_str(), "wb");
    bool written = file && FileWrite("abc", 1, 3, file) == 3 && FileLength(file) == 3;
    // The write comes before the test of written so that it is attempted even after the first half
    // failed. Likewise FileClose is called first in the return, so the file is closed on every
    // path.
    written = file && FileWrite("def", 1, 3, file) == 3 && written;
    return FileClose(file) == 0 && written;
  };
  FileTakeWriteError();
  // Zero arms no failure. This clean run yields the number of write operations, which bounds the
  // loop below.
  CommbaseFailWrite(0);
  ASSERT_TRUE(writeText());
  size_t operations = CommbaseWriteCount();
  ASSERT_GE(operations, 4u);
  for (size_t n = 1; n <= operations; ++n) {
    CommbaseFailWrite(n);
    EXPECT_FALSE(writeText()) << "failure at write operation " << n;
    // Taking the record also clears it, so each round sees only its own error.
    EXPECT_NE(FileTakeWriteError(), 0) << n;
  }
  // Disarms the hook for later tests, and the last run shows that the earlier failures left
  // nothing behind that blocks a normal write.
  CommbaseFailWrite(0);
  EXPECT_TRUE(writeText());
  EXPECT_EQ(FileTakeWriteError(), 0);
}

}  // namespace
