// What the engine's tests share: a dispatcher that answers as a test tells it, a message
// service that records the boxes and answers questions, a capture of the log lines, and a
// scratch folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sheetmill/engine/filtergate_binding.h"
#include "sheetmill/engine/message_service.h"

namespace engine_test {

namespace fs = std::filesystem;

// The answers of the stand-in dispatcher; every operation records its name.
struct FakeAnswers {
  int status = 0;
  int pages = 3;
  std::string text = "\"a\",1\r\n";  // what the text operations write
  int detectStatus = 0;
  std::string formatName = "Lotus 1-2-3 V5";
  int unreadable = 0;
  DocProperties properties{};
  std::vector<std::string> calls;
  std::vector<std::string> targets;  // of the text operations, in call order
  // The text operations write through Commbase onto a disk that is full and still answer
  // with status, as a filter that loses the failure would.
  bool writeOntoFullDisk = false;
};

// Installs the stand-in for the life of the object; answers() may be changed meanwhile.
class FakeFiltergate {
 public:
  FakeFiltergate();
  ~FakeFiltergate();
  FakeAnswers& answers();

 private:
  sheetmill::ScopedFiltergate scope_;
};

// Records every box and answers questions with the next of the given answers (OK when none
// are left).
class RecordingMessages : public sheetmill::MessageService {
 public:
  sheetmill::MessageAnswer Show(const sheetmill::MessageRequest& request) override;
  std::vector<sheetmill::MessageRequest> shown;
  std::vector<sheetmill::MessageAnswer> answers;
};

// Sends the log lines into a temporary file for the life of the object.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string text();

 private:
  std::FILE* file_;
  std::FILE* previous_;
};

// A folder of its own, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& content);
void WriteFile(const fs::path& path, const std::vector<uint8_t>& content);
// A real Lotus file ("wk4/..."); empty when it is one kept out of the repository and the wider
// collection is not there.
fs::path CorpusFile(const std::string& relative);

}  // namespace engine_test
