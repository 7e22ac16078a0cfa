// What the command line's end-to-end tests share: the built program run in a folder of the
// test's own, its exit status and output, and the inputs several tests feed it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"

namespace command_line_test {

namespace fs = std::filesystem;

struct Outcome {
  int exitStatus;
  std::string out;
  std::string err;
};

inline std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string AsString(const fixtures::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

inline std::string Quoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    folder_ = fs::temp_directory_path() /
              ("sheetmill-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  Outcome Run(const std::vector<std::string>& arguments, const fs::path& program = SHEETMILL_CLI,
              const std::string& locale = "C", const std::string& standardInput = "/dev/null") {
    std::string command = "cd " + Quoted(folder_.string()) + " && LANG=" + locale +
                          " LC_ALL= LC_MESSAGES= " + Quoted(program.string());
    for (const auto& argument : arguments)
      command += " " + Quoted(argument);
    command += " >stdout.txt 2>stderr.txt <" + Quoted(standardInput);
    int status = std::system(command.c_str());
    Outcome outcome{WEXITSTATUS(status), Read(folder_ / "stdout.txt"),
                    Read(folder_ / "stderr.txt")};
    fs::remove(folder_ / "stdout.txt");
    fs::remove(folder_ / "stderr.txt");
    return outcome;
  }

  // A copy of a real file in the test's folder, under the given name; empty (and noted for the
  // skip message) when the file is kept out of the repository and the wider collection is not
  // there.
  fs::path Real(const std::string& corpusFile, const std::string& name) {
    fs::path source = fixtures::RealLotusFile(corpusFile);
    if (source.empty()) {
      missing_.push_back(corpusFile);
      return {};
    }
    fs::create_directories((folder_ / name).parent_path());
    fs::copy_file(source, folder_ / name, fs::copy_options::overwrite_existing);
    return folder_ / name;
  }

  fs::path folder_;
  std::vector<std::string> missing_;
};

// Skips the test when a real file it needs is not here.
#define REQUIRE(path) \
  if ((path).empty()) GTEST_SKIP() << fixtures::MissingRealLotusFiles(missing_)

// A worksheet whose text is some 60 KB long.
inline std::string LongWorksheet() {
  fixtures::Wk4Stream stream;
  stream.bof();
  for (uint16_t row = 0; row < 2000; ++row) {
    stream.label(fixtures::CellAddress{row, 0, 0}, "row " + std::to_string(row) + " of the text");
  }
  stream.eof().eof();
  return AsString(fixtures::Wk4File(stream.bytes()));
}

// A small file system of its own, mounted for the test (only root may).
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    std::string command = "mount -t tmpfs -o size=64k sheetmill-test " + Quoted(at.string());
    mounted_ = ::geteuid() == 0 && std::system((command + " 2>/dev/null").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount " + Quoted(at_.string())).c_str());
  }
  bool mounted() const { return mounted_; }
  // Fills the disk until only about this many bytes are left.
  void FillLeaving(size_t free) {
    std::string block(4096, 'x');
    std::ofstream filler(at_ / "filler", std::ios::binary);
    for (size_t used = 0; used + free + block.size() <= 64 * 1024; used += block.size())
      filler << block;
    filler.flush();
    if (free == 0) {
      while (filler << 'x' && filler.flush()) {
      }
    }
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

}  // namespace command_line_test
