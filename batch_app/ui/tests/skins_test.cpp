// The skins of the three languages: every layout builds with the kit's loader, carries each
// control the program looks up by name with the kind the program expects, fills its lists as
// the program relies on, and the Japanese and Chinese skins have their texts translated.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "sheetmill/engine/output_choices.h"
#include "windowkit/application.h"

namespace {

// Each code is both the folder name under SHEETMILL_SKINS_DIR and the prefix of a SkinLayout test
// name. SkinContents and SkinTranslation list their languages in their own INSTANTIATE lines, so a
// code added here alone is checked for layouts but not for contents or translation.
const char* const kLanguages[] = {"en", "jp", "cn"};

// A control the program finds by name, and the class it must be (or derive from).
struct Control {
  // Matched against the Qt object name, including upper and lower case.
  const char* name;
  // Passed to QObject::inherits, so it needs the full name with its namespace, and a subclass of
  // the named class passes too.
  const char* className;
};

struct Layout {
  const char* file;
  const char* root;
  // Expected value of the root's "captionHeight" property: 36 for the windows and dialogs, 0 for
  // the two menus.
  int captionHeight;
  std::vector<Control> controls;
};

const std::vector<Layout>& Layouts() {
  // A function-local static is built on the first call and keeps its address until the program
  // ends. SkinCase stores pointers into this vector, so it must not be returned by value or
  // changed after AllCases has run.
  static const std::vector<Layout> layouts = {
      {"vantormain+list.xml",
       "VantorKestWnd",
       36,
       {{"filelist", "windowkit::ListView"}, {"btnAddFile", "QPushButton"},
        {"btnAddFolder", "QPushButton"},     {"btnRemoveSel", "QPushButton"},
        {"btnRemoveAll", "QPushButton"},     {"btnUp", "QPushButton"},
        {"btnDown", "QPushButton"},          {"btnExcute", "QPushButton"},
        {"cmbFolderSet", "QComboBox"},       {"edOutPath", "QLineEdit"},
        {"BtnOutPath", "QPushButton"},       {"opAddTimeToEnd", "QCheckBox"},
        {"ComboUI1", "QComboBox"},           {"ComboUI2", "QComboBox"},
        {"OptionBig", "QRadioButton"},       {"OptionLittle", "QRadioButton"},
        {"BtnMore", "QPushButton"},          {"BtnDetailSet", "QPushButton"},
        {"menubtn", "QPushButton"},          {"minbtn", "QPushButton"},
        {"closebtn", "QPushButton"}}},
      {"OutDetail.xml",
       "MoreSetDialog",
       36,
       {{"OpLineOut", "QCheckBox"},
        {"OpUP", "QCheckBox"},
        {"EdUP", "QLineEdit"},
        {"EdConfirmUP", "QLineEdit"},
        {"Textcon1", "QLabel"},
        {"OpOP", "QCheckBox"},
        {"EdOP", "QLineEdit"},
        {"EdConfirmOP", "QLineEdit"},
        {"Textcon2", "QLabel"},
        {"BtnStoreSet", "QPushButton"},
        {"btnCancel", "QPushButton"},
        {"btnmin", "QPushButton"},
        {"btnclose", "QPushButton"}}},
      {"kestsetstate3.xml",
       "DetailDialog",
       36,
       {{"ComboUI1", "QComboBox"},
        {"ComboUI2", "QComboBox"},
        {"savebtn", "QPushButton"},
        {"cancelbtn", "QPushButton"},
        {"minbtn", "QPushButton"},
        {"closebtn", "QPushButton"}}},
      {"FileInfo.xml",
       "FileInfoDialog",
       36,
       {{"TITLE", "QLineEdit"},
        {"SUBJECT", "QLineEdit"},
        {"AUTHOR", "QLineEdit"},
        {"MANAGER", "QLineEdit"},
        {"COMPANY", "QLineEdit"},
        {"CATEGORY", "QLineEdit"},
        {"KEYWORD", "QLineEdit"},
        {"COMMENT", "QLineEdit"},
        {"btnOK", "QPushButton"},
        {"btnclose", "QPushButton"}}},
      {"Password.xml",
       "PasswordDialog",
       36,
       {{"inputpw", "QLineEdit"},
        {"OK", "QPushButton"},
        {"Cancel", "QPushButton"},
        {"closebtn", "QPushButton"}}},
      {"LanguageChoose.xml",
       "Kestlanguage",
       36,
       {{"LanguageSel", "QComboBox"},
        {"savebtn", "QPushButton"},
        {"cancelbtn", "QPushButton"},
        {"closebtn", "QPushButton"}}},
      {"about_wnd.xml",
       "AboutDialog",
       36,
       {{"view_richedit", "QTextEdit"}, {"closebtn", "QPushButton"}}},
      {"list_menu1.xml",
       "ListMenuWnd",
       0,
       {{"menu_Up", "windowkit::MenuItem"},
        {"menu_Down", "windowkit::MenuItem"},
        {"menu_Decrypt", "windowkit::MenuItem"},
        {"menu_FileInfo", "windowkit::MenuItem"},
        {"menu_DeleteThis", "windowkit::MenuItem"},
        {"menu_DeleteAll", "windowkit::MenuItem"}}},
      {"sys_menu.xml",
       "SysMenuWnd",
       0,
       {{"menu_Help", "windowkit::MenuItem"},
        {"menu_About", "windowkit::MenuItem"},
        {"menu_Language", "windowkit::MenuItem"}}},
  };
  return layouts;
}

QString SkinFile(const std::string& language, const QString& file) {
  // The macro is a string literal that joins with the one after it. Both places are filled in one
  // arg call: "jp" and "skin.qss" give <skins dir>/jp/skin.qss.
  return QStringLiteral(SHEETMILL_SKINS_DIR "/%1/%2").arg(QString::fromStdString(language), file);
}

std::unique_ptr<QWidget> Load(const std::string& language, const char* file) {
  QFile layout(SkinFile(language, QString::fromUtf8(file)));
  if (!layout.open(QIODevice::ReadOnly)) {
    // A function that returns a value cannot use the ASSERT macros, which return nothing. The
    // failure is recorded here, and callers stop themselves by asserting that the result is not
    // null.
    ADD_FAILURE() << "cannot open " << layout.fileName().toStdString();
    return nullptr;
  }
  QString error;
  // The caller owns the root, and its child controls are deleted with it. Pointers obtained
  // through Find are valid only while this unique_ptr lives.
  std::unique_ptr<QWidget> root(windowkit::LoadLayout(layout, nullptr, &error));
  EXPECT_TRUE(root) << language << "/" << file << ": " << error.toStdString();
  return root;
}

template <class Control>
Control* Find(const QWidget& root, const char* name) {
  // Searches the whole tree below the root by name and type together, so a control with the right
  // name but another class also yields null. The template parameter hides the Control struct above
  // within this function.
  return root.findChild<Control*>(QString::fromUtf8(name));
}

QStringList Entries(const QComboBox* list) {
  QStringList entries;
  // A null list gives no entries, so a combo box that was not found shows up as a wrong count in
  // the test instead of a crash.
  for (int i = 0; list && i < list->count(); ++i)
    entries << list->itemText(i);
  return entries;
}

// ---- Every layout of every language -------------------------------------------------------

struct SkinCase {
  std::string language;
  // Points into the static vector of Layouts() and is not owned.
  const Layout* layout;
};

std::vector<SkinCase> AllCases() {
  std::vector<SkinCase> cases;
  // Pairs each language with each layout: 3 languages and 9 layouts make 27 cases.
  for (const char* language : kLanguages) {
    for (const Layout& layout : Layouts())
      cases.push_back({language, &layout});
  }
  return cases;
}

class SkinLayout : public ::testing::TestWithParam<SkinCase> {};

TEST_P(SkinLayout, BuildsWithEveryNamedControlOnce) {
  const auto& [language, layout] = GetParam();
  auto root = Load(language, layout->file);
  ASSERT_TRUE(root);

  // The root is checked on its own because findChildren below looks only at its descendants.
  EXPECT_EQ(root->objectName().toStdString(), layout->root);
  EXPECT_EQ(root->property("captionHeight").toInt(), layout->captionHeight);
  // A property that is not set reads as 0, so this also proves that the layout sets it.
  EXPECT_GT(root->property("roundCorner").toInt(), 0);
  for (const Control& control : layout->controls) {
    const auto found = root->findChildren<QWidget*>(QString::fromUtf8(control.name));
    // Two controls of one name would leave it open which one a lookup by name gets. The assertion
    // also has to stop the test on an empty result, because front() is called next.
    ASSERT_EQ(found.size(), 1) << control.name;
    EXPECT_TRUE(found.front()->inherits(control.className))
        << control.name << " is a " << found.front()->metaObject()->className() << ", not a "
        << control.className;
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinLayout, ::testing::ValuesIn(AllCases()), [](const auto& info) {
  // GoogleTest accepts only letters, digits and underscores in a test name, and names must be
  // unique within the suite. "en" with "vantormain+list.xml" becomes en_vantormain_list_xml.
  std::string name = info.param.language + "_" + info.param.layout->file;
  for (char& c : name) {
    // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// ---- What the program relies on, per language ---------------------------------------------

class SkinContents : public ::testing::TestWithParam<std::string> {};

TEST_P(SkinContents, MainWindowListsAndColumns) {
  auto root = Load(GetParam(), "vantormain+list.xml");
  ASSERT_TRUE(root);
  EXPECT_GE(root->minimumWidth(), 600);
  EXPECT_GE(root->minimumHeight(), 320);

  auto* list = Find<QWidget>(*root, "filelist");
  ASSERT_TRUE(list);
  // The order counts as well as the names, since a column is known by its position. The four
  // header texts below pair with these four buttons.
  EXPECT_EQ(list->property("headerButtons").toStringList(),
            QStringList({"hbtnFilename", "hbtnEncrypted", "hbtnState", "hbtnFilePath"}));
  EXPECT_EQ(list->property("headerTexts").toStringList().size(), 4);

  // Folder choices are picked by position elsewhere: the run tests use index 3 for a folder of the
  // user's own. Adding or moving an entry in a skin changes what an index means.
  EXPECT_EQ(Entries(Find<QComboBox>(*root, "cmbFolderSet")).size(), 4);
  EXPECT_EQ(Entries(Find<QComboBox>(*root, "ComboUI2")).size(), sheetmill::kLanguageGroupCount);
  EXPECT_TRUE(Entries(Find<QComboBox>(*root, "ComboUI1")).isEmpty());  // the program fills it
  EXPECT_TRUE(Find<QLineEdit>(*root, "edOutPath")->isReadOnly());
  // With autoExclusive, checking one button unchecks its siblings under the same parent, which
  // keeps OptionBig and OptionLittle from both being on.
  EXPECT_TRUE(Find<QAbstractButton>(*root, "OptionBig")->autoExclusive());
}

// The default-encoding dialog offers the main window's own two lists, so that what it saves is
// what the main window starts with.
TEST_P(SkinContents, EncodingDialogOffersTheMainWindowsLists) {
  auto root = Load(GetParam(), "kestsetstate3.xml");
  auto main = Load(GetParam(), "vantormain+list.xml");
  ASSERT_TRUE(root && main);
  // QStringList equality covers order too, so an index chosen in the dialog means the same entry
  // in the main window.
  EXPECT_EQ(Entries(Find<QComboBox>(*root, "ComboUI2")),
            Entries(Find<QComboBox>(*main, "ComboUI2")));
  EXPECT_TRUE(Entries(Find<QComboBox>(*root, "ComboUI1")).isEmpty());  // the program fills it
}

TEST_P(SkinContents, PasswordEditsHideAndLimitTheirText) {
  auto options = Load(GetParam(), "OutDetail.xml");
  ASSERT_TRUE(options);
  for (const char* name : {"EdUP", "EdConfirmUP", "EdOP", "EdConfirmOP"}) {
    auto* edit = Find<QLineEdit>(*options, name);
    ASSERT_TRUE(edit) << name;
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << name;
    EXPECT_EQ(edit->maxLength(), int(sheetmill::kOutputPasswordMax)) << name;
  }
  auto password = Load(GetParam(), "Password.xml");
  ASSERT_TRUE(password);
  EXPECT_EQ(Find<QLineEdit>(*password, "inputpw")->echoMode(), QLineEdit::Password);
}

TEST_P(SkinContents, LanguageChoiceNamesEachLanguageInItsOwnWords) {
  auto root = Load(GetParam(), "LanguageChoose.xml");
  ASSERT_TRUE(root);
  // The same list in the same order is required of all three skins, which is why
  // SameInEveryLanguage exempts these entries from the translation check.
  EXPECT_EQ(
      Entries(Find<QComboBox>(*root, "LanguageSel")),
      QStringList({QString::fromUtf8("中文 (简体)"), "English", QString::fromUtf8("日本語")}));
}

TEST_P(SkinContents, StyleSheetIsThere) {
  QFile styleSheet(SkinFile(GetParam(), "skin.qss"));
  ASSERT_TRUE(styleSheet.open(QIODevice::ReadOnly));
  // Looking for the start button's selector shows that the sheet has content, not just that the
  // file opens.
  EXPECT_TRUE(styleSheet.readAll().contains("#btnExcute"));
}

// The drop-down arrows' box is the sheet's own, with its whole border, in every skin.
TEST_P(SkinContents, DropDownArrowsHaveTheirOwnBorder) {
  QFile styleSheet(SkinFile(GetParam(), "skin.qss"));
  ASSERT_TRUE(styleSheet.open(QIODevice::ReadOnly));
  QString sheet = QString::fromUtf8(styleSheet.readAll());
  // The search is for this exact spelling, with one space before the brace; reformatting the sheet
  // makes indexOf return -1 and the test fail.
  qsizetype rule = sheet.indexOf("QComboBox::drop-down {");
  ASSERT_GE(rule, 0);
  // Cuts from the selector up to, but not including, the first closing brace: a rule at 100 with
  // its brace at 180 gives 80 characters. Borders set in other rules therefore do not count.
  QString body = sheet.mid(rule, sheet.indexOf('}', rule) - rule);
  EXPECT_TRUE(body.contains("border: none;"));
  EXPECT_TRUE(body.contains("border-left: 1px solid"));
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinContents, ::testing::Values("en", "jp", "cn"));

// ---- Translations ---------------------------------------------------------------------------

// The visible texts of a layout, one per control and kind, in the same order for every
// language (the skins share one structure): "<control>.<kind>" -> text.
std::vector<std::pair<std::string, QString>> VisibleTexts(const QWidget& root) {
  std::vector<std::pair<std::string, QString>> texts;
  // Empty texts are left out, so a text present in English but blank in a translation makes the
  // two lists differ in length, which NoEnglishTextIsLeft reports.
  auto add = [&](const QWidget* control, const char* kind, const QString& text) {
    if (!text.isEmpty()) texts.emplace_back(control->objectName().toStdString() + "." + kind, text);
  };
  for (const QWidget* control : root.findChildren<QWidget*>()) {
    add(control, "toolTip", control->toolTip());
    if (auto* label = qobject_cast<const QLabel*>(control)) add(control, "text", label->text());
    // The base class covers push buttons, check boxes and radio buttons in one branch.
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
      add(control, "text", button->text());
    }
    if (auto* group = qobject_cast<const QGroupBox*>(control))
      add(control, "title", group->title());
    if (auto* list = qobject_cast<const QComboBox*>(control)) {
      const QStringList entries = Entries(list);
      for (int i = 0; i < entries.size(); ++i) {
        // The temporary string lives until the call ends, and add copies the kind into its key, so
        // passing c_str() is fine here.
        add(control, ("entry" + std::to_string(i)).c_str(), entries[i]);
      }
    }
    // Controls without this property give an empty list, and the loop does nothing for them.
    const QStringList headers = control->property("headerTexts").toStringList();
    for (int i = 0; i < headers.size(); ++i) {
      add(control, ("header" + std::to_string(i)).c_str(), headers[i]);
    }
  }
  return texts;
}

// Texts that are the same in every language: the caption glyphs, the program's name, encoding
// names and the language names of the language choice.
bool SameInEveryLanguage(const std::string& where, const QString& text) {
  static const QSet<QString> kGlyphsAndNames = {QString::fromUtf8("☰"), QString::fromUtf8("—"),
                                                QString::fromUtf8("✕"), QString::fromUtf8("▦"),
                                                "Sheetmill"};
  if (kGlyphsAndNames.contains(text)) return true;
  // The prefix matches every entry of that combo box, whatever its index.
  if (where.starts_with("LanguageSel.entry")) return true;
  for (auto name : sheetmill::AllEncodings()) {
    // The length is passed explicitly, so the name need not end in a null character. Only a text
    // equal to the whole encoding name is exempt, not one that merely contains it.
    if (text == QString::fromUtf8(name.data(), qsizetype(name.size()))) return true;
  }
  return false;
}

class SkinTranslation : public ::testing::TestWithParam<std::string> {};

TEST_P(SkinTranslation, NoEnglishTextIsLeft) {
  const std::string& language = GetParam();
  // "OK" is the usual label of that button in Japanese.
  const QSet<QString> sameHere = language == "jp" ? QSet<QString>{"OK"} : QSet<QString>{};
  for (const Layout& layout : Layouts()) {
    auto english = Load("en", layout.file);
    auto translated = Load(language, layout.file);
    ASSERT_TRUE(english && translated);
    const auto englishTexts = VisibleTexts(*english);
    const auto translatedTexts = VisibleTexts(*translated);
    // The loop below pairs texts by index, so unequal lengths must end the test before anything is
    // compared.
    ASSERT_EQ(englishTexts.size(), translatedTexts.size()) << layout.file;
    for (size_t i = 0; i < englishTexts.size(); ++i) {
      const auto& [where, text] = englishTexts[i];
      // Equal lengths can still hide a shift, for example one text missing and another added.
      // Comparing the keys makes sure both texts belong to the same control and kind.
      ASSERT_EQ(translatedTexts[i].first, where) << layout.file;
      // The exemptions are decided on the English text, before the translated one is looked at.
      if (SameInEveryLanguage(where, text) || sameHere.contains(text)) continue;
      EXPECT_NE(translatedTexts[i].second, text)
          << layout.file << ": " << where << " is still \"" << text.toStdString() << "\"";
    }
  }
}

// English is left out because it is the reference: compared with itself, each text that is not
// exempt would fail.
INSTANTIATE_TEST_SUITE_P(Skins, SkinTranslation, ::testing::Values("jp", "cn"));

}  // namespace
