#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "sheetmill/filtergate.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

namespace fs = std::filesystem;
using namespace fixtures;

ExtractOptions Options(const char* language = "English") {
  ExtractOptions options{};
  std::strcpy(options.encodingName, "UTF-8");
  std::strcpy(options.languageName, language);
  options.flags = 0x08;
  return options;
}

// A copy of the dispatcher in a folder of its own, with only the filter libraries a test puts
// beside it.
class LonelyDispatcher {
 public:
  LonelyDispatcher() {
    folder_ = fs::temp_directory_path() /
              ("filtergate-alone-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(folder_);
    fs::copy_file(FILTERGATE_LIBRARY, folder_ / "libfiltergate-copy.so");
  }
  ~LonelyDispatcher() {
    if (library_) dlclose(library_);
    fs::remove_all(folder_);
  }
  void placeBeside(const fs::path& library, const std::string& name) {
    fs::copy_file(library, folder_ / name);
  }
  decltype(&GetText_V4) getText() {
    library_ = dlopen((folder_ / "libfiltergate-copy.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return library_ ? reinterpret_cast<decltype(&GetText_V4)>(dlsym(library_, "GetText_V4"))
                    : nullptr;
  }
  fs::path folder() const { return folder_; }

 private:
  static inline int counter_ = 0;
  fs::path folder_;
  void* library_ = nullptr;
};

std::string WriteFile(const fs::path& path, const Bytes& content) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
  return path.string();
}

TEST(Dispatch, AMissingFilterLibraryIsReported) {
  LonelyDispatcher dispatcher;
  auto getText = dispatcher.getText();
  ASSERT_NE(getText, nullptr) << dlerror();
  std::string source =
      WriteFile(dispatcher.folder() / "a.wk4", Wk4File(Wk4Stream().bof().eof().bytes()));
  ExtractOptions options = Options();
  std::string target = (dispatcher.folder() / "a.txt").string();
  EXPECT_EQ(getText(source.c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusDllLoadFailed);
  EXPECT_FALSE(fs::exists(target));
}

TEST(Dispatch, AFilterWithoutItsExportsIsReported) {
  LonelyDispatcher dispatcher;
  dispatcher.placeBeside(EXPORTLESS_FILTER_LIBRARY, "libledgerline.so");
  auto getText = dispatcher.getText();
  ASSERT_NE(getText, nullptr) << dlerror();
  std::string source =
      WriteFile(dispatcher.folder() / "a.wk4", Wk4File(Wk4Stream().bof().eof().bytes()));
  ExtractOptions options = Options();
  std::string target = (dispatcher.folder() / "a.txt").string();
  EXPECT_EQ(getText(source.c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusDllFuncNotFound);
}

TEST(Dispatch, RefusesWhatNoFilterReads) {
  fs::path folder = fs::temp_directory_path() / ("filtergate-refuse-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string text = WriteFile(folder / "notes.wk4", AsBytes("not a spreadsheet at all"));
  std::string fm3 = WriteFile(folder / "old.fm3", RecordStream().record(0, {0x07, 0x80}).bytes());
  std::string wk4 = WriteFile(folder / "a.wk4", Wk4File(Wk4Stream().bof().eof().bytes()));
  std::string target = (folder / "out.txt").string();
  ExtractOptions options = Options();
  EXPECT_EQ(GetText_V4(text.c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusCantDetectFile);
  EXPECT_EQ(GetText_V4(fm3.c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusNotSupported);
  EXPECT_EQ(GetText_V4((folder / "missing.wk4").c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusSourceCantOpen);
  ExtractOptions klingon = Options("Klingon");
  EXPECT_EQ(GetText_V4(wk4.c_str(), target.c_str(), &klingon, nullptr),
            sheetmill::kStatusLanguageNotSupported);
  EXPECT_EQ(GetText_V4(wk4.c_str(), target.c_str(), nullptr, nullptr),
            sheetmill::kStatusOtherError);
  EXPECT_FALSE(fs::exists(target));
  fs::remove_all(folder);
}

}  // namespace
