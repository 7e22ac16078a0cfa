/*
 * Stands in for the dispatcher: a table of lambdas notes each call's name in one shared record of
 * answers, then writes that record's text to a path or stream, or hands out its page count and
 * properties. Creating a FakeFiltergate installs the table and resets the record, so a test
 * creates it first and sets its answers afterwards. The other helpers record message boxes,
 * redirect the log and provide a scratch folder; the last two undo their work in their
 * destructors.
 */
#include "engine_test_support.h"

#include "sheetmill/commbase_testing.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "sheetmill/engine/extraction_routines.h"
#include "sheetmill/hostlayer.h"
#include "sheetmill_fixtures/real_files.h"

namespace engine_test {
namespace {

FakeAnswers fake;

void Record(const char* name) {
  fake.calls.emplace_back(name);
}

// Notes the path even when nothing gets written. With empty text and no full disk the target isn't
// created at all, which differs from creating an empty file.
int WriteTarget(const char* target) {
  fake.targets.emplace_back(target);
  if (fake.writeOntoFullDisk) {
    // Makes the first Commbase write fail. The results of the calls below are dropped on purpose,
    // so the caller still gets the status the test chose; the 0 afterwards disarms the failure for
    // whatever the test writes next.
    CommbaseFailWrite(1);
    CbFile* file = FileOpen(target, "wb");
    FileWrite(fake.text.data(), 1, fake.text.size(), file);
    FileClose(file);
    CommbaseFailWrite(0);
  } else if (!fake.text.empty()) {
    std::ofstream(target, std::ios::binary) << fake.text;
  }
  return fake.status;
}

int WriteStream(int stream) {
  if (!fake.text.empty()) StreamWrite(stream, uint32_t(fake.text.size()), fake.text.data());
  return fake.status;
}

int FillProperties(DocProperties* properties) {
  *properties = fake.properties;
  return fake.status;
}

int CountPages(int* pages) {
  *pages = fake.pages;
  return fake.status;
}

// Entries match the fields of FiltergateCalls by position, so their order must follow that struct.
// The lambdas capture nothing and reach the test's answers through the file-level record.
const sheetmill::FiltergateCalls kFake = {
    [](const char*, FormatInfo* info) {
      Record("DetectFormat");
      std::memset(info, 0, sizeof *info);
      // Copies at most one byte less than the field holds; the memset before it supplies the
      // closing zero, so a longer name is cut but still terminated.
      std::strncpy(info->formatName, fake.formatName.c_str(), sizeof info->formatName - 1);
      info->unreadable = fake.unreadable;
      // Detection has a status of its own, so a test can let it succeed while the extraction
      // fails, or the reverse.
      return fake.detectStatus;
    },
    [](const char*, const char* t, const LegacyOptions*) {
      return Record("GetText"), WriteTarget(t);
    },
    [](const char*, const char* t, const LegacyOptions*, int* p) {
      Record("GetPageText");
      CountPages(p);
      return WriteTarget(t);
    },
    [](const char*, const LegacyOptions*, DocProperties* d) {
      return Record("GetProperty"), FillProperties(d);
    },
    [](const char*, const char* t, const LegacyOptions*, const char*) {
      return Record("GetPwdText"), WriteTarget(t);
    },
    [](const char*, const char* t, const LegacyOptions*, int* p, const char*) {
      Record("GetPwdPageText");
      CountPages(p);
      return WriteTarget(t);
    },
    [](const char*, const LegacyOptions*, DocProperties* d, const char*) {
      return Record("GetPwdProperty"), FillProperties(d);
    },
    [](const char*, const char* t, const ExtractOptions*, ErrorCallback) {
      return Record("GetText_V4"), WriteTarget(t);
    },
    [](const char*, const char* t, const ExtractOptions*, int* p, ErrorCallback) {
      Record("GetPageText_V4");
      CountPages(p);
      return WriteTarget(t);
    },
    [](const char*, const ExtractOptions*, DocProperties* d) {
      return Record("GetProperty_V4"), FillProperties(d);
    },
    [](const char*, const char* t, const ExtractOptions*, const char*, ErrorCallback) {
      return Record("GetPwdText_V4"), WriteTarget(t);
    },
    [](const char*, const char* t, const ExtractOptions*, int* p, const char*, ErrorCallback) {
      Record("GetPwdPageText_V4");
      CountPages(p);
      return WriteTarget(t);
    },
    [](const char*, const ExtractOptions*, DocProperties* d, const char*) {
      return Record("GetPwdProperty_V4"), FillProperties(d);
    },
    [](const char*, int s, const ExtractOptions*, ErrorCallback) {
      return Record("GetTextStream_V4"), WriteStream(s);
    },
    [](const char*, int s, const ExtractOptions*, int* p, ErrorCallback) {
      Record("GetPageTextStream_V4");
      CountPages(p);
      return WriteStream(s);
    },
    [](const char*, const ExtractOptions*, int, CellCallback, void*) {
      // Never calls the cell callback: a caller sees a status but no cells.
      return Record("GetCells_V4"), fake.status;
    },
};

}  // namespace

FakeFiltergate::FakeFiltergate() : scope_(kFake) {
  // Clears the calls and targets of earlier tests. The record is shared, so a second object
  // created while one is alive wipes the first one's answers too.
  fake = FakeAnswers{};
}
FakeFiltergate::~FakeFiltergate() = default;
FakeAnswers& FakeFiltergate::answers() {
  return fake;
}

sheetmill::MessageAnswer RecordingMessages::Show(const sheetmill::MessageRequest& request) {
  shown.push_back(request);
  // Only an OK/Cancel box uses up an answer; other boxes get OK and leave the queue as it is.
  if (request.style != sheetmill::MessageStyle::kOkCancel || answers.empty()) {
    return sheetmill::MessageAnswer::kOk;
  }
  sheetmill::MessageAnswer answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

LogCapture::LogCapture() : file_(std::tmpfile()), previous_(sheetmill::LogStream()) {
  sheetmill::SetLogStream(file_);
}

LogCapture::~LogCapture() {
  // Restored before the file is closed, so the log never points at a closed stream.
  sheetmill::SetLogStream(previous_);
  std::fclose(file_);
}

// Returns everything logged since construction, not just what is new. Reading to the end leaves
// the position there, so later lines are appended.
std::string LogCapture::text() {
  std::fflush(file_);
  std::rewind(file_);
  std::string content;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, file_))
    content.append(buffer, n);
  return content;
}

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test programs apart, the counter the folders within one. A
  // leftover from an earlier process with the same id is removed first.
  path_ = fs::temp_directory_path() /
          ("sheetmill-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have taken away rights on the folder, which would block the removal. The error code
  // overloads keep the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

// A missing file reads as an empty string, so check fs::exists where the difference matters.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& content) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
}

fs::path CorpusFile(const std::string& relative) {
  return fixtures::RealLotusFile(relative);
}

}  // namespace engine_test
