#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sheetmill/filtergate.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

namespace fs = std::filesystem;
using namespace fixtures;

// The struct is zeroed first, so the fields a test does not set have known values. Tests pass
// another language name to provoke the language refusal.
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
    // The process id keeps parallel test runs apart, and the counter separates several dispatchers
    // within one process.
    folder_ = fs::temp_directory_path() /
              ("filtergate-alone-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(folder_);
    fs::copy_file(FILTERGATE_LIBRARY, folder_ / "libfiltergate-copy.so");
  }
  ~LonelyDispatcher() {
    // The copy is unloaded before its folder is deleted. Function pointers obtained from
    // operation() are dead after this, so the dispatcher must outlive every call through them.
    if (library_) dlclose(library_);
    fs::remove_all(folder_);
  }
  // The name has to be the one the loader builds, such as libledgerline.so. Place the library
  // before the first call that needs it, because a failed load is remembered.
  void placeBeside(const fs::path& library, const std::string& name) {
    fs::copy_file(library, folder_ / name);
  }
  decltype(&GetText_V4) getText() { return operation<decltype(&GetText_V4)>("GetText_V4"); }
  template <typename Operation>
  Operation operation(const char* name) {
    // The copy is opened on the first request and reused afterwards. If opening or the symbol
    // lookup fails, the result is null and the assertions print dlerror().
    if (!library_) {
      library_ = dlopen((folder_ / "libfiltergate-copy.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return library_ ? reinterpret_cast<Operation>(dlsym(library_, name)) : nullptr;
  }
  fs::path folder() const { return folder_; }

 private:
  static inline int counter_ = 0;
  fs::path folder_;
  void* library_ = nullptr;
};

std::string WriteFile(const fs::path& path, const Bytes& content) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is handed to code that reads the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
  return path.string();
}

// The workbook is recognised and assigned to ledgerline, but the folder holds only the dispatcher
// copy, so opening the library is the step that fails.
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
  // The refusal comes before any filter runs, so nothing may have created the target.
  EXPECT_FALSE(fs::exists(target));
}

TEST(Dispatch, AFilterWithoutItsExportsIsReported) {
  LonelyDispatcher dispatcher;
  // This library opens under the expected name but lacks the first export, which moves the result
  // from a load failure to kStatusDllFuncNotFound.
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

// What a cell walk delivered, in order.
struct CellRecorder {
  std::vector<std::string> events;  // "sheet A", "cell 0,1: 1.5|1.5"
  // A negative value means never stop.
  int stopAfter = -1;

  // Static, so that it fits a plain function pointer; the recorder itself travels through the
  // context argument.
  static int Receive(const CellEvent* event, void* context) {
    auto& self = *static_cast<CellRecorder*>(context);
    // Built from pointer and length, so the text need not end in a zero byte.
    std::string shown(event->shown, event->shownLength);
    if (event->event == sheetmill::kCellEventSheet) {
      self.events.push_back(std::string("sheet ") + event->sheetName);
    } else {
      self.events.push_back("cell " + std::to_string(event->row) + "," +
                            std::to_string(event->column) + ": " + shown);
    }
    // A non-zero result asks the filter to stop. The event is stored before the test, so stopAfter
    // = 2 keeps exactly two events.
    return self.stopAfter >= 0 && int(self.events.size()) >= self.stopAfter ? 1 : 0;
  }
};

// Writes the same sheet in both container styles and expects identical events from the two
// filters, then repeats the walk with an early stop, an unknown language and no callback.
TEST(Dispatch, HandsTheCellsOfEachFormatToTheCallback) {
  fs::path folder = fs::temp_directory_path() / ("filtergate-cells-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  Wk4Stream wk4;
  wk4.bof().sheetName(0, "Prices").label(Cell("A1"), "caf\x8a").number(Cell("B1"), 1.5L);
  wk4.eof().eof();
  Lotus123Stream lotus123;
  lotus123.bof().sheetName("Prices").label(Cell("A1"), "caf\x8a").number(Cell("B1"), 1.5).eof();
  // Rows and columns count from zero, so B1 is "0,1". The label's byte 0x8A must arrive as C3 A8,
  // its UTF-8 form, since Options asks for UTF-8.
  const std::vector<std::string> expected = {"sheet Prices", "cell 0,0: caf\xc3\xa8",
                                             "cell 0,1: 1.5"};
  struct Document {
    const char* name;
    Bytes bytes;
  } documents[] = {{"a.wk4", Wk4File(wk4.bytes())}, {"a.123", Lotus123File(lotus123.bytes())}};
  ExtractOptions options = Options();
  for (const Document& document : documents) {
    std::string source = WriteFile(folder / document.name, document.bytes);
    CellRecorder all;
    EXPECT_EQ(GetCells_V4(source.c_str(), &options, 0, CellRecorder::Receive, &all),
              sheetmill::kStatusOk)
        << document.name;
    EXPECT_EQ(all.events, expected) << document.name;
    CellRecorder stopped;
    // Stops after the sheet and A1, so B1 must not be delivered and the walk must report the
    // abort.
    stopped.stopAfter = 2;
    EXPECT_EQ(GetCells_V4(source.c_str(), &options, 0, CellRecorder::Receive, &stopped),
              sheetmill::kStatusUserAbort)
        << document.name;
    EXPECT_EQ(stopped.events.size(), 2u) << document.name;
    ExtractOptions klingon = Options("Klingon");
    EXPECT_EQ(GetCells_V4(source.c_str(), &klingon, 0, CellRecorder::Receive, &all),
              sheetmill::kStatusLanguageNotSupported)
        << document.name;
    // File, language and cell export are all in order here, which leaves the null callback as the
    // only reason to refuse.
    EXPECT_EQ(GetCells_V4(source.c_str(), &options, 0, nullptr, nullptr),
              sheetmill::kStatusOtherError)
        << document.name;
  }
  CellRecorder none;
  EXPECT_EQ(
      GetCells_V4((folder / "missing.wk4").c_str(), &options, 0, CellRecorder::Receive, &none),
      sheetmill::kStatusSourceCantOpen);
  fs::remove_all(folder);
}

TEST(Dispatch, AFilterWithoutTheCellExportServesEverythingElse) {
  LonelyDispatcher dispatcher;
  dispatcher.placeBeside(CELLLESS_FILTER_LIBRARY, "libledgerline.so");
  auto getProperty = dispatcher.operation<decltype(&GetProperty_V4)>("GetProperty_V4");
  auto getPageText = dispatcher.operation<decltype(&GetPageText_V4)>("GetPageText_V4");
  auto getCells = dispatcher.operation<decltype(&GetCells_V4)>("GetCells_V4");
  ASSERT_TRUE(getProperty && getPageText && getCells) << dlerror();
  std::string source =
      WriteFile(dispatcher.folder() / "a.wk4", Wk4File(Wk4Stream().bof().eof().bytes()));
  ExtractOptions options = Options();
  DocProperties properties{};
  EXPECT_EQ(getProperty(source.c_str(), &options, &properties), sheetmill::kStatusOk);
  int pages = 0;
  std::string target = (dispatcher.folder() / "a.txt").string();
  EXPECT_EQ(getPageText(source.c_str(), target.c_str(), &options, &pages, nullptr),
            sheetmill::kStatusOk);
  EXPECT_EQ(pages, 1);
  CellRecorder recorder;
  EXPECT_EQ(getCells(source.c_str(), &options, 0, CellRecorder::Receive, &recorder),
            sheetmill::kStatusDllFuncNotFound);
  // The missing export is noticed before any callback can run.
  EXPECT_TRUE(recorder.events.empty());
}

TEST(Dispatch, RefusesWhatNoFilterReads) {
  fs::path folder = fs::temp_directory_path() / ("filtergate-refuse-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The first two bytes, "no", read as record type 0x6F6E instead of 0, so the content is refused
  // despite the .wk4 name.
  std::string text = WriteFile(folder / "notes.wk4", AsBytes("not a spreadsheet at all"));
  std::string wk1 = WriteFile(folder / "old.wk1", RecordStream().record(0, {0x06, 0x04}).bytes());
  std::string wk4 = WriteFile(folder / "a.wk4", Wk4File(Wk4Stream().bof().eof().bytes()));
  std::string target = (folder / "out.txt").string();
  ExtractOptions options = Options();
  EXPECT_EQ(GetText_V4(text.c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusCantDetectFile);
  EXPECT_EQ(GetText_V4(wk1.c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusNotSupported);
  EXPECT_EQ(GetText_V4((folder / "missing.wk4").c_str(), target.c_str(), &options, nullptr),
            sheetmill::kStatusSourceCantOpen);
  ExtractOptions klingon = Options("Klingon");
  // The file itself is good, so the language is the only thing left to refuse.
  EXPECT_EQ(GetText_V4(wk4.c_str(), target.c_str(), &klingon, nullptr),
            sheetmill::kStatusLanguageNotSupported);
  EXPECT_EQ(GetText_V4(wk4.c_str(), target.c_str(), nullptr, nullptr),
            sheetmill::kStatusOtherError);
  // The calls above share one target, so this single check covers them all.
  EXPECT_FALSE(fs::exists(target));
  fs::remove_all(folder);
}

}  // namespace
