// The checks and look-ups the windows make, tested without any window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine_test_support.h"
#include "sheetmill/engine/conversion_run.h"
#include "sheetmill/engine/desktop.h"
#include "sheetmill/engine/output_choices.h"

namespace {

using namespace sheetmill;
namespace fs = std::filesystem;

// Encodings are looked up by language group and then by position, so reordering a group's list
// changes what a stored position means. A group of -1 gives the same name as group 0 instead of
// failing.
TEST(OutputChoices, EachLanguageGroupOffersItsEncodings) {
  EXPECT_EQ(EncodingsOfGroup(1).size(), 2u);
  EXPECT_EQ(EncodingsOfGroup(1)[0], "ChineseGBK");
  EXPECT_EQ(EncodingsOfGroup(3)[4], "Shift_JIS");
  EXPECT_EQ(EncodingsOfGroup(9)[3], "UTF-16");
  EXPECT_EQ(AllEncodings().size(), 17u);
  EXPECT_EQ(LanguageNameOfGroup(0), "Japanese");
  EXPECT_EQ(LanguageNameOfGroup(2), "Traditional Chinese");
  EXPECT_EQ(LanguageNameOfGroup(-1), "Japanese");
}

// The answer depends on both arguments: position 0 allows a byte order under the first value 0 but
// not under 3.
TEST(OutputChoices, ByteOrderOnlyForUnicodeOtherThanUtf8) {
  EXPECT_TRUE(ByteOrderUsable(0, 3));   // UTF-16
  EXPECT_TRUE(ByteOrderUsable(0, 0));   // UCS-2
  EXPECT_FALSE(ByteOrderUsable(0, 2));  // UTF-8
  EXPECT_FALSE(ByteOrderUsable(3, 0));
}

// The open password is checked before the permission password, each first for being empty and then
// for matching its repeat. The comparison between the two comes last.
TEST(OutputPasswords, TheDialogsChecksInOrder) {
  struct Case {
    OutputPasswords passwords;
    MessageId expected;
  };
  // A password counts only when its flag is set. In the last row the open fields differ from each
  // other and one equals the permission password, yet nothing is reported because that flag is
  // off.
  const Case cases[] = {
      {{}, MessageId::kNone},
      {{true, u"", u"", false, u"", u""}, MessageId::kOpenPasswordEmpty},
      {{true, u"a", u"b", false, u"", u""}, MessageId::kOpenPasswordsDiffer},
      {{false, u"", u"", true, u"", u""}, MessageId::kPermissionPasswordEmpty},
      {{false, u"", u"", true, u"p", u"q"}, MessageId::kPermissionPasswordsDiffer},
      {{true, u"same", u"same", true, u"same", u"same"}, MessageId::kPasswordsTheSame},
      {{true, u"one", u"one", true, u"two", u"two"}, MessageId::kNone},
      {{false, u"same", u"x", true, u"same", u"same"}, MessageId::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckOutputPasswords(c.passwords), c.expected) << int(c.expected);
  }
}

// The first failing check decides the message, so an empty folder is reported even though the list
// is empty too. The placeholder text "specified folder", in any letter case, counts as no folder.
TEST(StartChecks, OutputFolderThenListThenEncryption) {
  SetMessageLanguage(kLanguageEnglish);
  FileList list;
  EXPECT_EQ(CheckBeforeStart(u"", list), MessageId::kOutputPathEmpty);
  EXPECT_EQ(CheckBeforeStart(u"specified FOLDER", list), MessageId::kOutputPathEmpty);
  EXPECT_EQ(CheckBeforeStart(u"/out", list), MessageId::kNoFilesListed);
  // A decrypted file may be converted. One file that is still encrypted blocks the whole start,
  // even beside a usable one.
  list.AddEntry(FileEntry{u"a.123", u"/", Encryption::kDecrypted, {}, {}, {}});
  EXPECT_EQ(CheckBeforeStart(u"/out", list), MessageId::kNone);
  list.AddEntry(FileEntry{u"b.123", u"/", Encryption::kEncrypted, {}, {}, {}});
  EXPECT_EQ(CheckBeforeStart(u"/out", list), MessageId::kUndecryptedInList);
}

TEST(Desktop, TheOpenerGetsThePathAsOneArgument) {
  engine_test::ScratchFolder folder;
  engine_test::WriteFile(folder / "xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" +
                                                  (folder / "opened").string() + "'\n");
  // The script needs the execute permission, or the search through PATH would pass it over.
  fs::permissions(folder / "xdg-open", fs::perms::owner_all);
  // Copied into a string before PATH is changed, because the pointer from getenv may no longer be
  // valid after setenv.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (folder.path().string() + ":" + path).c_str(), 1);
  // The path holds spaces, a semicolon and a dollar sign. Passed through a shell it would be split
  // or expanded; here it must arrive whole, with a count of 1. The result is read right after the
  // call, so the opener must have finished by then.
  bool opened = OpenWithDesktop("/in/My Book; rm -rf $HOME.123");
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(opened);
  EXPECT_EQ(engine_test::ReadFile(folder / "opened"), "1|/in/My Book; rm -rf $HOME.123");
}

TEST(FileInformation, ShowsTheEightPropertiesOfTheWindow) {
  engine_test::FakeFiltergate dispatcher;
  std::strcpy(dispatcher.answers().properties.title, "Budget");
  std::strcpy(dispatcher.answers().properties.comments, "für 2024");
  // Longer than the window shows: 600 characters go in and 259 come out, the same limit as in the
  // list's texts.
  std::memset(dispatcher.answers().properties.author, 'a', 600);
  FileInformation info = ReadFileInformation("/in/a.123");
  EXPECT_EQ(info.title, u"Budget");
  EXPECT_EQ(info.comments, u"für 2024");
  EXPECT_EQ(info.author.size(), 259u);
  // A property the file doesn't set is shown as an empty text.
  EXPECT_EQ(info.manager, u"");
}

TEST(FileInformation, OfARealWorksheet) {
  fs::path source = engine_test::CorpusFile("wk4/sheetjs-CRLFR9.WK4");
  // Skipping leaves the test at once, so the check at the end runs just when the sample is present
  // and the build has the filter.
  if (source.empty()) GTEST_SKIP() << "corpus missing";
#if !defined(SHEETMILL_HAVE_LEDGERLINE)
  GTEST_SKIP() << "no WK4 filter in this build";
#endif
  EXPECT_EQ(ReadFileInformation(source).author, u"Sheet JS");
}

}  // namespace
