/*
 * Tests the two views of setting.ini: the program's own settings and those read from the start
 * directory. Both read the file when asked, so a change made after construction, even through the
 * other view, is seen by the next read. Missing or unusable values turn into defaults, and writes
 * keep the keys they don't concern. Each test works in its own scratch folder, so no real settings
 * are touched.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "sheetmill/engine/settings.h"

namespace {

using namespace sheetmill;
using engine_test::ScratchFolder;
namespace fs = std::filesystem;

TEST(ProgramSettings, DefaultsWithoutAFile) {
  ScratchFolder folder;
  ProgramSettings settings(folder.path());
  EXPECT_FALSE(settings.Exists());
  EXPECT_EQ(settings.EncodingIndex(), 0);
  EXPECT_EQ(settings.LanguageIndex(), 0);
  // The dialog and the main window read the same key but have different defaults, 10 here against
  // 0 above.
  EXPECT_EQ(settings.DialogEncodingIndex(), 10);
  EXPECT_EQ(settings.DialogLanguageIndex(), 0);
  EXPECT_TRUE(settings.ByteOrder().bigEndian);  // both keys missing: big-endian
  EXPECT_FALSE(settings.ByteOrder().littleEndian);
  EXPECT_FALSE(settings.AddTime());
  EXPECT_FALSE(settings.LineStatus());
  EXPECT_EQ(settings.OutputPath(), "");
  EXPECT_FALSE(fs::exists(folder / "setting.ini"));  // reading never creates the file
}

// One stored number is judged against two ranges. The main window takes encodings up to 8 and
// languages up to 5; the dialog takes encodings up to 16 and languages up to 4.
TEST(ProgramSettings, IntegerKeysOutsideTheirRangesTakeTheirDefaults) {
  struct Case {
    const char* group;
    const char* language;
    int encodingIndex, languageIndex, dialogEncoding, dialogLanguage;
  };
  // Group 9 is too high for the main window, which falls back to 0, but the dialog keeps it. At 17
  // both fall back, the dialog to 10. Text that isn't a number counts as missing.
  const Case cases[] = {
      {"3", "5", 3, 5, 3, 0},   {"8", "4", 8, 4, 8, 4},    {"9", "9", 0, 0, 9, 0},
      {"16", "6", 0, 0, 16, 0}, {"17", "-1", 0, 0, 10, 0}, {"abc", "", 0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    engine_test::WriteFile(folder / "setting.ini", std::string("[Setting]\npGroupName=") + c.group +
                                                       "\npDefLangName=" + c.language + "\n");
    ProgramSettings settings(folder.path());
    EXPECT_EQ(settings.EncodingIndex(), c.encodingIndex) << c.group;
    EXPECT_EQ(settings.LanguageIndex(), c.languageIndex) << c.language;
    EXPECT_EQ(settings.DialogEncodingIndex(), c.dialogEncoding) << c.group;
    EXPECT_EQ(settings.DialogLanguageIndex(), c.dialogLanguage) << c.language;
  }
}

// The special start positions 3 and 4 apply when there is no file. Once one exists the usual
// defaults hold, so the bad language 9 gives 0 and not 3.
TEST(ProgramSettings, TheListsStartAtJapaneseShiftJisWithoutAFile) {
  ScratchFolder folder;
  ProgramSettings settings(folder.path());
  EXPECT_EQ(MainWindowListPositions(settings).languageIndex, 3);
  EXPECT_EQ(MainWindowListPositions(settings).encodingIndex, 4);
  // Written after the settings object was made, and the same object must pick it up.
  engine_test::WriteFile(folder / "setting.ini",
                         std::string("[Setting]\npDefLangName=9\npGroupName=2\n"));
  EXPECT_EQ(MainWindowListPositions(settings).languageIndex, 0);
  EXPECT_EQ(MainWindowListPositions(settings).encodingIndex, 2);
}

// The two keys are opposites, so one call writes both. Changing one alone could leave the file
// claiming both orders or neither.
TEST(ProgramSettings, ByteOrderKeysAreWrittenTogether) {
  ScratchFolder folder;
  ProgramSettings settings(folder.path());
  ASSERT_TRUE(settings.SetByteOrder(false));
  EXPECT_EQ(settings.file().ReadString("Setting", "BigEndian", ""), "False");
  EXPECT_EQ(settings.file().ReadString("Setting", "LittleEndian", ""), "True");
  EXPECT_FALSE(settings.ByteOrder().bigEndian);
  EXPECT_TRUE(settings.ByteOrder().littleEndian);
  ASSERT_TRUE(settings.SetByteOrder(true));
  EXPECT_TRUE(settings.ByteOrder().bigEndian);
  EXPECT_FALSE(settings.ByteOrder().littleEndian);
}

TEST(ProgramSettings, WritesKeepEveryOtherKeyAndLeaveNoTemporaryFiles) {
  ScratchFolder folder;
  engine_test::WriteFile(folder / "setting.ini", std::string("[Other]\nKept=yes\n"));
  ProgramSettings settings(folder.path());
  ASSERT_TRUE(settings.SetAddTime(true));
  ASSERT_TRUE(settings.SetLineStatus(true));
  // Without a folder the two positions are dropped as well, and the call reports false.
  EXPECT_FALSE(settings.SaveOnClose("", 1, 2));  // an empty output folder writes nothing
  // The encoding comes before the language in this call, as the two reads below confirm.
  ASSERT_TRUE(settings.SaveOnClose("/home/u/out", 7, 3));
  EXPECT_TRUE(settings.AddTime());
  EXPECT_TRUE(settings.LineStatus());
  EXPECT_EQ(settings.OutputPath(), "/home/u/out");
  EXPECT_EQ(settings.EncodingIndex(), 7);
  EXPECT_EQ(settings.LanguageIndex(), 3);
  EXPECT_EQ(settings.file().ReadString("other", "kept", ""), "yes");  // any letter case
  ASSERT_TRUE(settings.SetListPositions(12, 4));
  EXPECT_EQ(settings.DialogEncodingIndex(), 12);
  EXPECT_EQ(settings.EncodingIndex(), 0);  // 12 is outside the main window's range
  // Counts what is left in the folder after several writes: setting.ini and nothing else.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
    ++files;
  EXPECT_EQ(files, 1u);
}

// The settings folder is not created on demand. The write reports false and leaves the disk as it
// was.
TEST(ProgramSettings, AWriteThatCannotLandIsReported) {
  ScratchFolder folder;
  ProgramSettings settings(folder / "missing-folder");
  EXPECT_FALSE(settings.SetAddTime(true));
  EXPECT_FALSE(fs::exists(folder / "missing-folder"));
}

// Something else in the settings file's place (a folder here) reads as no settings and is never
// replaced by a write.
TEST(ProgramSettings, AFolderInPlaceOfTheFileReadsAsDefaults) {
  ScratchFolder folder;
  fs::create_directories(folder / "setting.ini");
  ProgramSettings settings(folder.path());
  EXPECT_EQ(settings.LanguageIndex(), 0);
  EXPECT_FALSE(settings.AddTime());
  // The write has to fail here, and the check after it makes sure the folder was not swapped for a
  // file.
  EXPECT_FALSE(settings.SetAddTime(true));
  EXPECT_TRUE(fs::is_directory(folder / "setting.ini"));
}

TEST(StartDirectorySettings, DefaultsAndTheFolderChoice) {
  ScratchFolder folder;
  StartDirectorySettings start(folder.path());
  // The fallback folder comes back with a final "/" added, while a stored path that has one gets
  // no second.
  EXPECT_EQ(start.OutputFolder("/home/u/Desktop"), "/home/u/Desktop/");
  // "NO" stands for no language chosen and is what a missing key reads as.
  EXPECT_EQ(start.Language(), "NO");
  engine_test::WriteFile(folder / "setting.ini",
                         std::string("[OutputPath]\nFilePath=/home/u/documents/\n"
                                     "[LanguageVersion]\nLanguage=english\n"));
  EXPECT_EQ(start.OutputFolder("/home/u/Desktop"), "/home/u/documents/");
  EXPECT_EQ(start.Language(), "english");
  struct Case {
    const char* folder;
    int choice;
  };
  // 1 is the desktop, 2 the documents folder and 3 anything else, an empty path included. Letter
  // case and a final slash are ignored in the comparison.
  for (const Case& c : {Case{"/home/u/Desktop/", 1}, Case{"/HOME/U/DESKTOP", 1},
                        Case{"/home/u/Documents/", 2}, Case{"/srv/out", 3}, Case{"", 3}}) {
    EXPECT_EQ(FolderChoiceOf(c.folder, "/home/u/Desktop", "/home/u/Documents"), c.choice)
        << c.folder;
  }
}

// When both views point at one folder they share one file. Each writes a key here, and both keys
// must still be there afterwards, so neither write may put back an old copy of the content.
TEST(Settings, OneFolderMeansOneFile) {
  ScratchFolder folder;
  ProgramSettings program(folder.path());
  StartDirectorySettings start(folder.path());
  program.SetAddTime(true);
  start.file().Write({{"LanguageVersion", "Language", "Japanese"}});
  EXPECT_TRUE(program.AddTime());
  EXPECT_EQ(program.file().ReadString("LanguageVersion", "Language", ""), "Japanese");
}

}  // namespace
