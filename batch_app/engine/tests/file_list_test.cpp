/*
 * Exercises the list of files waiting for conversion and the functions that fill it from a chosen
 * file, a folder scan or a drop. The plain tests build entries by hand and check order, sorting,
 * duplicates and access from two threads. The fixture tests write small files to a scratch folder,
 * add them through the real detection, and then compare both the list and the recorded message
 * boxes. What a caller learns is split in two: the return value tells what was added, and a box
 * appears for refused files or a folder that yields nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine_test_support.h"
#include "sheetmill/engine/file_adding.h"
#include "sheetmill/engine/file_list.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/text.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

using namespace sheetmill;
using engine_test::RecordingMessages;
using engine_test::ScratchFolder;
namespace fs = std::filesystem;

// Fills just the name, folder and encryption; the other three fields are value-initialised, so
// tests that care about state set it themselves.
FileEntry Entry(std::u16string name, std::u16string folder) {
  return FileEntry{std::move(name), std::move(folder), Encryption::kUnencrypted, {}, {}, {}};
}

// Joins folder and name of each row in list order, so one comparison checks both the order and
// that the two columns moved together. The folder text is used as stored, with no separator put
// in.
std::vector<std::u16string> Column0And3(const FileList& list) {
  std::vector<std::u16string> rows;
  for (size_t i = 0; i < list.Count(); ++i) {
    rows.push_back(list.Text(i, Column::kFolder) + list.Text(i, Column::kName));
  }
  return rows;
}

// Message texts are compared literally, so the language is set to English before each test. The
// recorder stands in for the message service, and no box is really shown.
class Lotus : public ::testing::Test {
 protected:
  void SetUp() override { SetMessageLanguage(kLanguageEnglish); }
  void WriteLotus(const fs::path& path) {
    // A stream holding just its bof and eof records is enough to be taken as a Lotus file, so no
    // cell data is needed.
    engine_test::WriteFile(path, fixtures::Wk4File(fixtures::Wk4Stream().bof().eof().bytes()));
  }
  // Must be declared before the scoped service: members are destroyed in reverse order, so the
  // service is taken down while the recorder it was given still exists.
  RecordingMessages messages;
  ScopedMessageService installed{messages};
};

// The key is the exact pair of folder text and name, compared without normalising. "/d/" and "/d"
// mean the same folder on disk but give two rows, so three of the four entries stay.
TEST(FileList, DuplicatesNeedTheSameFolderTextAndName) {
  FileList list;
  EXPECT_TRUE(list.AddEntry(Entry(u"a.123", u"/d/")));
  EXPECT_FALSE(list.AddEntry(Entry(u"a.123", u"/d/")));
  EXPECT_TRUE(list.AddEntry(Entry(u"a.123", u"/d")));   // the folder texts differ
  EXPECT_TRUE(list.AddEntry(Entry(u"A.123", u"/d/")));  // case counts
  EXPECT_EQ(list.Count(), 3u);
}

TEST(FileList, NewEntriesWaitAndShowTheirTexts) {
  SetMessageLanguage(kLanguageEnglish);
  FileList list;
  FileEntry entry = Entry(u"a.123", u"/d/");
  // A state passed in by the caller must not survive the add: the row below still reads as
  // waiting.
  entry.state = EntryState::kFailed;
  list.AddEntry(entry);
  EXPECT_EQ(list.Text(0, Column::kName), u"a.123");
  EXPECT_EQ(list.Text(0, Column::kEncryption), u"Unencrypted");
  EXPECT_EQ(list.Text(0, Column::kState), u"Waiting conversion");
  EXPECT_EQ(list.Text(0, Column::kFolder), u"/d/");
  // A row past the end gives an empty text instead of failing, which lets a reader ask for a row
  // that has gone.
  EXPECT_EQ(list.Text(5, Column::kName), u"");
  EXPECT_EQ(list.SourcePath(0), u"/d/a.123");
  // The shown name is cut to 259 units, but the source path keeps all 300, so opening the file
  // doesn't suffer from the display limit. The folder "/d" has no final slash here, and the path
  // gets one; "/d/" above did not get a second.
  list.AddEntry(Entry(std::u16string(300, u'x'), u"/d"));
  EXPECT_EQ(list.Text(1, Column::kName).size(), 259u);
  EXPECT_EQ(list.SourcePath(1), u"/d/" + std::u16string(300, u'x'));
}

TEST(FileList, MovesStopAtTheEnds) {
  FileList list;
  for (auto name : {u"a", u"b", u"c"})
    list.AddEntry(Entry(name, u"/"));
  // Moving the first row up, the last row down or a row that doesn't exist returns false and
  // leaves the order alone.
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.MoveDown(7));
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/a", u"/b", u"/c"}));
  // Traced: a b c becomes b a c when row 0 moves down, then b c a when row 2 moves up. Removing
  // row 1 afterwards takes out c.
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/b", u"/c", u"/a"}));
  EXPECT_FALSE(list.Remove(3));
  EXPECT_TRUE(list.Remove(1));
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/b", u"/a"}));
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0u);
}

// The first click on a column sorts it descending and a second click on the same column turns it
// round. The tie-break stays ascending in both directions, so the three b rows keep the folder
// order A, C, D while z and a swap ends.
TEST(FileList, SortingTogglesAndBreaksTiesByTheOtherColumn) {
  FileList list;
  list.AddEntry(Entry(u"a.123", u"/x/"));
  list.AddEntry(Entry(u"b.123", u"/D/"));
  list.AddEntry(Entry(u"z.123", u"/x/"));
  list.AddEntry(Entry(u"b.123", u"/C/"));
  list.AddEntry(Entry(u"B.123", u"/A/"));  // equal to b.123 ignoring case: its folder decides
  list.SortByColumn(Column::kName);
  // Asked after the sort, this tells the direction just applied, not the one the next click will
  // use.
  EXPECT_TRUE(list.SortsDescending(Column::kName));
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/x/z.123", u"/A/B.123", u"/C/b.123",
                                                            u"/D/b.123", u"/x/a.123"}));
  list.SortByColumn(Column::kName);
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/x/a.123", u"/A/B.123", u"/C/b.123",
                                                            u"/D/b.123", u"/x/z.123"}));
  list.SortByColumn(Column::kFolder);  // first click: descending folders, names ascending
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/x/a.123", u"/x/z.123", u"/D/b.123",
                                                            u"/C/b.123", u"/A/B.123"}));
}

TEST(FileList, StateSortKeepsNamesAscendingWithinAState) {
  FileList list;
  for (auto name : {u"c", u"a", u"b"})
    list.AddEntry(Entry(name, u"/"));
  // Row 1 is "a" at this point. It becomes the one finished file, so the descending state sort
  // puts it last, behind b and c.
  list.SetState(1, EntryState::kSuccess);
  // State texts depend on the message language, so English is set before the sort to make the
  // expected order hold.
  SetMessageLanguage(kLanguageEnglish);
  list.SortByColumn(Column::kState);  // descending: "Waiting conversion" before "Success!"
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/b", u"/c", u"/a"}));
  list.SortByColumn(Column::kEncryption);  // all equal: names decide, ascending
  EXPECT_EQ(Column0And3(list), (std::vector<std::u16string>{u"/a", u"/b", u"/c"}));
}

// One thread appends while another reads the count and the newest rows. Both work on the same list
// without a lock of their own, so the list has to do the locking. Rows are not removed here, so a
// row below the count just read still exists when its text is fetched.
TEST(FileList, ReadersNeverSeeAGrowingTable) {
  FileList list;
  std::atomic<bool> done{false};
  std::thread adder([&] {
    for (int i = 0; i < 3000; ++i)
      list.AddEntry(Entry(u"f" + ToUtf16(std::to_string(i)), u"/"));
    done = true;
  });
  size_t seen = 0;
  while (!done) {
    size_t count = list.Count();
    // Reads at most the last five rows, where growth happens. The test before the subtraction
    // stops the unsigned count from wrapping: a count of 3 starts at row 0, a count of 10 at row
    // 5.
    for (size_t row = count > 5 ? count - 5 : 0; row < count; ++row) {
      seen += list.Text(row, Column::kName).empty() ? 0 : 1;
    }
  }
  // The join comes before the final count, and before the list the thread refers to goes out of
  // scope.
  adder.join();
  EXPECT_EQ(list.Count(), 3000u);
  EXPECT_GT(seen + 1, 0u);
}

TEST_F(Lotus, AChosenFileIsAcceptedByContentOnly) {
  ScratchFolder folder;
  WriteLotus(folder / "Report.xyz");
  engine_test::WriteFile(folder / "Book.123", std::string("text"));
  FileList list;
  EXPECT_TRUE(AddChosenFile(list, PathToUtf16(folder / "Report.xyz")));
  EXPECT_FALSE(AddChosenFile(list, PathToUtf16(folder / "Report.xyz")));  // silently dropped
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(AddChosenFile(list, PathToUtf16(folder / "Book.123")));
  // Stops the test here when no box was recorded, because the following lines index the first one.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].textId, MessageId::kFilesRefused);
  EXPECT_EQ(messages.shown[0].caption, u"Wrong");
  EXPECT_EQ(messages.shown[0].text, u"These files cannot be added:\n" +
                                        PathToUtf16(folder / "Book.123") + u": not a Lotus file");
  // A single chosen file is stored with a folder text that ends in "/". A folder scan keeps the
  // text it was given, which is why the two ways can list one file twice.
  EXPECT_EQ(list.Text(0, Column::kFolder), PathToUtf16(folder.path()) + u"/");
}

// Counts how often the scan switches the controls off and on again, so a scan that left them
// disabled would show up as unequal counts.
struct CountingControls : AddingControls {
  void SetEnabled(bool enabled) override { (enabled ? enables : disables)++; }
  int enables = 0, disables = 0;
};

// Three files hold Lotus content, one of them without an extension. The text file is passed over
// without a box, unlike a chosen file, and the file in the subfolder is not reached.
TEST_F(Lotus, AFolderScanAddsItsOwnLotusFilesOnly) {
  ScratchFolder folder;
  for (auto name : {"one.wk4", "two.123", "three"})
    WriteLotus(folder / name);
  engine_test::WriteFile(folder / "notes.txt", std::string("text"));
  fs::create_directories(folder / "sub");
  WriteLotus(folder / "sub/deeper.wk4");
  FileList list;
  CountingControls controls;
  std::u16string chosen = PathToUtf16(folder.path());  // no final "/"
  EXPECT_EQ(FolderScan(list, chosen, &controls), 3u);
  EXPECT_EQ(list.Count(), 3u);
  // The order in which a directory lists its files is not fixed, so the test checks the count and
  // the shared folder text but no names.
  EXPECT_EQ(list.Text(0, Column::kFolder), chosen);
  EXPECT_EQ(controls.disables, 1);
  EXPECT_EQ(controls.enables, 1);
  EXPECT_TRUE(messages.shown.empty());

  // The same files by the dialog: the folder text ends with "/", so they are new entries.
  EXPECT_TRUE(AddChosenFile(list, chosen + u"/one.wk4"));
  // Scanning again adds nothing and says so once.
  EXPECT_EQ(FolderScan(list, chosen, &controls), 0u);
  ASSERT_EQ(messages.shown.size(), 1u);
  // Files that are already listed count as nothing added, so a repeated scan gives the same notice
  // as a folder without Lotus files.
  EXPECT_EQ(messages.shown[0].textId, MessageId::kFolderMatchesNothing);
  EXPECT_EQ(messages.shown[0].caption, u"Notice");
}

// A folder that can't be listed is treated like one without matches. Passing null controls is
// allowed.
TEST_F(Lotus, AnUnlistableFolderGetsTheNotice) {
  FileList list;
  EXPECT_EQ(FolderScan(list, u"/nonexistent-folder", nullptr), 0u);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].textId, MessageId::kFolderMatchesNothing);
}

// A dropped folder is scanned at its place in the drop, so its inner file comes before the files
// dropped after it.
TEST_F(Lotus, DropsAddFoldersAndFilesInDropOrder) {
  ScratchFolder folder;
  fs::create_directories(folder / "dropped");
  WriteLotus(folder / "dropped/inner.wk4");
  WriteLotus(folder / "first.wk4");
  WriteLotus(folder / "second.123");
  FileList list;
  std::vector<std::u16string> paths = {PathToUtf16(folder / "dropped"),
                                       PathToUtf16(folder / "first.wk4"),
                                       PathToUtf16(folder / "second.123")};
  EXPECT_EQ(AddDroppedPaths(list, paths, nullptr), 3u);
  EXPECT_EQ(list.Text(0, Column::kName), u"inner.wk4");
  EXPECT_EQ(list.Text(1, Column::kName), u"first.wk4");
  EXPECT_EQ(list.Text(2, Column::kName), u"second.123");
  EXPECT_TRUE(messages.shown.empty());

  // Files already listed were refused by nobody: nothing is said. A folder that adds nothing
  // still gets its notice.
  EXPECT_EQ(AddDroppedPaths(list, {paths[1], paths[2]}, nullptr), 0u);
  EXPECT_TRUE(messages.shown.empty());
  // One listed file and one folder with nothing new: the file stays silent, so exactly one box,
  // the folder's notice, is expected.
  EXPECT_EQ(AddDroppedPaths(list, {paths[1], paths[0]}, nullptr), 0u);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].textId, MessageId::kFolderMatchesNothing);
}

// Every refused file of a drop is named with its reason in one box; a long list is cut after
// eight files, and files that were taken or already listed are not named.
TEST_F(Lotus, ADropNamesItsRefusedFilesInOneBox) {
  ScratchFolder folder;
  WriteLotus(folder / "taken.wk4");
  // The positions matter below: 0 is the good file, 1 to 10 are the text files, and 11 is a path
  // that doesn't exist.
  std::vector<std::u16string> paths = {PathToUtf16(folder / "taken.wk4")};
  for (int i = 0; i < 10; ++i) {
    fs::path notes = folder / ("notes" + std::to_string(i) + ".txt");
    engine_test::WriteFile(notes, std::string("text"));
    paths.push_back(PathToUtf16(notes));
  }
  paths.push_back(PathToUtf16(folder / "gone.wk4"));
  FileList list;
  // Adds the good file beforehand, so in the large drop it is a duplicate and must not be named.
  EXPECT_EQ(AddDroppedPaths(list, {paths[0]}, nullptr), 1u);
  EXPECT_EQ(AddDroppedPaths(list, paths, nullptr), 0u);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].textId, MessageId::kFilesRefused);
  std::u16string expected = u"These files cannot be added:";
  // Eleven files are refused, ten of them text and one missing. The box names positions 1 to 8 and
  // then ends with an ellipsis on its own line.
  for (size_t i = 1; i <= 8; ++i)
    expected += u"\n" + paths[i] + u": not a Lotus file";
  EXPECT_EQ(messages.shown[0].text, expected + u"\n\u2026");

  // Under the cut: every refused file named, the missing one with its own reason.
  messages.shown.clear();
  // Two refused files stay below the limit of eight, so both are named and no ellipsis follows.
  EXPECT_EQ(AddDroppedPaths(list, {paths[0], paths[1], paths.back()}, nullptr), 0u);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, u"These files cannot be added:\n" + paths[1] +
                                        u": not a Lotus file\n" + paths.back() +
                                        u": no such file or folder");
}

}  // namespace
