/*
 * Exercises the stream handle functions through their C interface, with a collecting callback, a
 * refusing one and a temporary file as targets. The handles come from one registry shared by the
 * whole process, so the tests check that a handle is positive rather than a particular number, and
 * unregister what they obtained.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sheetmill/hostlayer.h"

namespace {

int appendTo(void* context, const void* bytes, uint32_t length) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), length);
  return static_cast<int>(length);
}

int refuse(void*, const void*, uint32_t) {
  return -1;
}

TEST(StreamRegistry, WritesReachTheRegisteredCallback) {
  std::string received;
  int handle = StreamRegisterCallback(appendTo, &received);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(StreamWrite(handle, 5, "hello"), 5);
  // Null bytes pass only because the length is 0; the callback still runs and returns 0, which
  // matches that length.
  EXPECT_EQ(StreamWrite(handle, 0, nullptr), 0);
  EXPECT_EQ(received, "hello");
  EXPECT_EQ(StreamUnregister(handle), 0);
  EXPECT_EQ(StreamWrite(handle, 1, "x"), -1) << "a forgotten handle is unknown";
  EXPECT_EQ(StreamUnregister(handle), -1);
}

TEST(StreamRegistry, WritesReachTheRegisteredFile) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  int handle = StreamRegisterFile(file);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(StreamWrite(handle, 3, "abc"), 3);
  std::rewind(file);
  char back[4] = {};
  EXPECT_EQ(std::fread(back, 1, 3, file), 3u);
  EXPECT_STREQ(back, "abc");
  // Unregistering drops the registry's entry but leaves the FILE open, so the test closes it.
  StreamUnregister(handle);
  std::fclose(file);
}

TEST(StreamRegistry, FailuresAndUnknownHandlesGiveMinusOne) {
  EXPECT_EQ(StreamWrite(0, 1, "x"), -1);
  EXPECT_EQ(StreamWrite(-7, 1, "x"), -1);
  EXPECT_EQ(StreamRegisterFile(nullptr), -1);
  EXPECT_EQ(StreamRegisterCallback(nullptr, nullptr), -1);
  int handle = StreamRegisterCallback(refuse, nullptr);
  EXPECT_EQ(StreamWrite(handle, 1, "x"), -1);
  EXPECT_EQ(StreamWrite(handle, 1, nullptr), -1);
  StreamUnregister(handle);
}

TEST(StreamRegistry, ThreadsWritingToTheirOwnStreamsDoNotMix) {
  constexpr int kThreads = 8;
  // Sized before any thread starts and not resized afterwards, so the element addresses handed out
  // as contexts stay valid.
  std::vector<std::string> received(kThreads);
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&received, t] {
      int handle = StreamRegisterCallback(appendTo, &received[t]);
      char mark = static_cast<char>('a' + t);
      for (int i = 0; i < 1000; ++i)
        StreamWrite(handle, 1, &mark);
      StreamUnregister(handle);
    });
  }
  for (auto& writer : writers)
    writer.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(received[t], std::string(1000, static_cast<char>('a' + t)));
  }
}

}  // namespace
