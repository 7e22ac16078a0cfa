/*
 * Covers the message catalogue, the boxes built from it, the choice of the user interface language
 * and the text conversions beneath them. The current message language is shared state that decides
 * which text a look-up returns, so most tests set it through a small scope object that puts the
 * old one back. Looking up a status text takes two steps: the status code becomes a message id,
 * and the id is then loaded in the current language.
 */
#include <gtest/gtest.h>

#include "catalogue_texts.h"
#include "engine_test_support.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/text.h"
#include "sheetmill/engine/ui_language.h"
#include "sheetmill/status.h"

namespace {

using namespace sheetmill;

// Switches the message language for one scope. The old language is read in the initialiser, before
// the constructor body changes it, and the destructor restores it even when an assertion leaves
// the test early.
class InLanguage {
 public:
  explicit InLanguage(int language) : previous_(MessageLanguage()) { SetMessageLanguage(language); }
  ~InLanguage() { SetMessageLanguage(previous_); }

 private:
  int previous_;
};

TEST(Catalogue, EveryTextExistsInAllThreeLanguages) {
  for (const auto& text : catalogue::kTexts) {
    EXPECT_FALSE(text.english.empty()) << int(text.id);
    EXPECT_FALSE(text.japanese.empty()) << int(text.id);
    EXPECT_FALSE(text.chinese.empty()) << int(text.id);
  }
  // Goes through the known status codes, so a new code without a text fails here in whichever
  // language lacks it.
  for (const auto& status : kStatusNames) {
    for (int language : {kLanguageEnglish, kLanguageJapanese, kLanguageSimplifiedChinese}) {
      InLanguage scope(language);
      EXPECT_FALSE(LoadMessage(StatusMessage(status.code)).empty()) << status.code;
    }
  }
}

// These texts are compared word for word, unusual grammar included, so rewording a catalogue entry
// needs a matching change here.
TEST(Catalogue, EnglishTextsAreTheProgramsOwn) {
  InLanguage scope(kLanguageEnglish);
  EXPECT_EQ(LoadMessage(MessageId::kOverwriteQuestion),
            u"Output position have the same file, whether to cover?");
  EXPECT_EQ(LoadMessage(StatusMessage(3002)), u"Invalid Lotus file!");
  EXPECT_EQ(LoadMessage(StatusMessage(5001)), u"Lotus files password mistake");
}

TEST(Catalogue, TheLanguageChoosesTheText) {
  struct Case {
    int language;
    std::u16string success;
  };
  for (const Case& c :
       {Case{kLanguageEnglish, u"Success!"}, Case{kLanguageJapanese, u"成功しました。"},
        Case{kLanguageSimplifiedChinese, u"成功！"}, Case{1031, u"Success!"}}) {
    InLanguage scope(c.language);
    EXPECT_EQ(LoadMessage(MessageId::kSuccess), c.success) << c.language;
  }
}

// An unknown id, a status without a message and a code outside the table all give an empty string.
// The optional limit counts characters: 6 keeps just "Output".
TEST(Catalogue, MissingTextsAreEmptyAndLongOnesAreCut) {
  InLanguage scope(kLanguageEnglish);
  EXPECT_EQ(LoadMessage(MessageId(123456)), u"");
  EXPECT_EQ(LoadMessage(StatusMessage(0)), u"");
  EXPECT_EQ(LoadMessage(StatusMessage(9999)), u"");
  EXPECT_EQ(LoadMessage(MessageId::kOverwriteQuestion, 6), u"Output");
}

TEST(Messages, ABoxWithoutCaptionIsCaptionedWrongAndCarriesItsDetail) {
  InLanguage scope(kLanguageEnglish);
  engine_test::RecordingMessages messages;
  ScopedMessageService installed(messages);
  // With no caption id the box gets "Wrong", and the detail text goes on a new line after the
  // message. The path contains a space to show that it is passed on unchanged.
  ShowMessage(nullptr, MessageId::kInvalidFile, MessageId::kNone, MessageStyle::kOk, u"/d/a b.wk4");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].caption, u"Wrong");
  EXPECT_EQ(messages.shown[0].text,
            u"Invalid folder! Only No Encryption Lotus file can be accepted.\n/d/a b.wk4");
}

// No service is installed here. A question nobody can answer counts as cancelled, so an unattended
// run doesn't take silence as leave to overwrite.
TEST(Messages, TheDefaultServiceDeclinesQuestions) {
  EXPECT_EQ(ShowMessage(nullptr, MessageId::kOverwriteQuestion, MessageId::kCaptionNotice,
                        MessageStyle::kOkCancel),
            MessageAnswer::kCancel);
}

// Language and region both matter for Chinese: zh_CN gives 2052 but zh_TW gives 0. For Japanese
// and English the bare language is enough. 0 means no supported language was found.
TEST(UiLanguage, LocaleNamesGiveTheirLanguage) {
  struct Case {
    const char* locale;
    int id;
  };
  for (const Case& c : {Case{"ja_JP.UTF-8", 1041}, Case{"ja", 1041}, Case{"zh_CN.UTF-8", 2052},
                        Case{"zh_TW.UTF-8", 0}, Case{"en_US.UTF-8", 1033}, Case{"en", 1033},
                        Case{"C", 0}, Case{"de_DE", 0}, Case{"", 0}}) {
    EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale;
  }
}

// A supported system language decides first, so "English" with system 1041 ends up Japanese. With
// 0 or an unsupported id such as 1031 the setting decides, in any letter case. If that fails too,
// the result is none with an empty archive name.
TEST(UiLanguage, TheSystemLanguageWinsOverTheSetting) {
  struct Case {
    const char* setting;
    int system;
    UiLanguage language;
    std::string_view archive;
  };
  for (const Case& c : {
           Case{"English", 1041, UiLanguage::kJapanese, "VantorSkin+icon_jp.zip"},
           Case{"english", 0, UiLanguage::kEnglish, "VantorSkin+icon_en.zip"},
           Case{"CHINESE", 1031, UiLanguage::kSimplifiedChinese, "VantorSkin+icon_cn.zip"},
           Case{"NO", 2052, UiLanguage::kSimplifiedChinese, "VantorSkin+icon_cn.zip"},
           Case{"NO", 0, UiLanguage::kNone, ""},
           Case{"Klingon", 1031, UiLanguage::kNone, ""},
       }) {
    UiLanguageChoice choice = ChooseUiLanguage(c.setting, c.system);
    EXPECT_EQ(choice.language, c.language) << c.setting << " " << c.system;
    EXPECT_EQ(choice.skinArchive, c.archive) << c.setting << " " << c.system;
  }
}

TEST(UiLanguage, AChosenLanguageSetsTheCatalogueAndNoneLeavesIt) {
  // Sets a known starting language, so that the first check can tell "left alone" from "set".
  InLanguage scope(kLanguageEnglish);
  ApplyUiLanguage(UiLanguage::kNone);
  EXPECT_EQ(MessageLanguage(), kLanguageEnglish);
  ApplyUiLanguage(UiLanguage::kJapanese);
  EXPECT_EQ(MessageLanguage(), kLanguageJapanese);
  ApplyUiLanguage(UiLanguage::kSimplifiedChinese);
  EXPECT_EQ(MessageLanguage(), kLanguageSimplifiedChinese);
}

TEST(Text, DamagedUtf8ComesOutWithReplacementCharacters) {
  // The literal is split because a hex escape takes as many hex digits as follow, and "b" is one.
  // The byte 0xFF can't occur in valid UTF-8, so it becomes one replacement character and the text
  // around it survives.
  EXPECT_EQ(ToUtf16("a\xff"
                    "b"),
            u"a\uFFFDb");
  EXPECT_EQ(ToUtf8(u"日本"), "日本");
  EXPECT_TRUE(EqualsIgnoringCase(u"Specified Folder", u"specified folder"));
  EXPECT_FALSE(EqualsIgnoringCase(u"abc", u"abd"));
}

}  // namespace

namespace {

// Arguments fill the numbered places in order, and file names with spaces need no quoting. A place
// without an argument stays visible: two values for four places leave %3 and %4 in the text.
TEST(Catalogue, ArgumentsFillTheirPlaces) {
  sheetmill::SetMessageLanguage(sheetmill::kLanguageEnglish);
  EXPECT_EQ(
      sheetmill::FormatMessageUtf8(sheetmill::MessageId::kCliConverted, {"a b.wk4", "a b.txt"}),
      "converted: a b.wk4 -> a b.txt");
  EXPECT_EQ(sheetmill::FormatMessageUtf8(sheetmill::MessageId::kRunCounts, {"1", "2"}),
            "1 converted, 2 empty, %3 failed, %4 skipped");
}

}  // namespace
