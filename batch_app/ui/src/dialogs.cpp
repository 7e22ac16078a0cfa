/*
 * Fills the file-information, password, language and about dialogs and answers their clicks. Once
 * Open() has built a dialog's layout it calls SetUpControls, and from then on clicks arrive by
 * control name in OnNotify, where the closing buttons end in CloseAndEnableMain. Controls are
 * looked up by name and tested for null, so a skin may leave one out. Only the language dialog
 * changes anything outside itself: it switches the program's language and has the main window
 * rebuilt.
 */
#include "dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <array>

#include "qt_text.h"
#include "qt_translations.h"
#include "sheetmill/engine/desktop.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/startup.h"
#include "vantor_kest_wnd.h"
#include "window_messages.h"
#include "windowkit/resources.h"

namespace sheetmill::ui {
namespace {

// Names are compared whole and in any letter case, so "OK" does not cover "btnOK" and both are
// listed. The OK buttons count as closing because the dialogs that ask here have nothing to store
// on OK; a button that must act first has to be handled before this test, as savebtn is in
// Kestlanguage.
bool IsCloseButton(const windowkit::Notification& n) {
  return n.type == windowkit::notify::kClick &&
         (IsNamed(n.sender, "closebtn") || IsNamed(n.sender, "btnclose") ||
          IsNamed(n.sender, "cancelbtn") || IsNamed(n.sender, "Cancel") ||
          IsNamed(n.sender, "btnOK") || IsNamed(n.sender, "OK"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// File information

DocinfoPage::DocinfoPage(VantorKestWnd& main, std::filesystem::path source)
    : KestWindowImplBase(main, QStringLiteral("FileInfoDialog")), source_(std::move(source)) {}

// Runs inside Open(), before the dialog is shown. An exception let through here would also skip
// the delete in OpenDialog, so it ends in a message box and the dialog still opens, with whatever
// fields were filled by then.
void DocinfoPage::SetUpControls() {
  try {
    ShowProperties();
  } catch (...) {
    ShowMessage(main_.Owner(), MessageId::kOtherError, MessageId::kCaptionWrong, MessageStyle::kOk);
  }
}

// A file that cannot be read shows empty fields: the properties it has are what is shown.
void DocinfoPage::ShowProperties() {
  // The table below holds pointers into this object, so it must live until the loop is done.
  FileInformation information = ReadFileInformation(source_);
  const std::array<std::pair<const char*, const std::u16string*>, 8> fields = {{
      {"TITLE", &information.title},
      {"SUBJECT", &information.subject},
      {"AUTHOR", &information.author},
      {"MANAGER", &information.manager},
      {"COMPANY", &information.company},
      {"CATEGORY", &information.category},
      {"KEYWORD", &information.keywords},
      {"COMMENT", &information.comments},
  }};
  for (const auto& [name, text] : fields) {
    if (auto* field = paintManager().Find<QLineEdit>(name)) {
      field->setText(ToQString(*text));
      // setText leaves the cursor at the end, which would show only the tail of a long text;
      // position 0 shows its beginning.
      field->setCursorPosition(0);
    }
  }
}

void DocinfoPage::OnNotify(const windowkit::Notification& n) {
  if (IsCloseButton(n)) CloseAndEnableMain();
}

// ---------------------------------------------------------------------------------------------
// Password

PWPage::PWPage(VantorKestWnd& main)
    : KestWindowImplBase(main, QStringLiteral("PasswordDialog"), /*disablesMain=*/false) {}

void PWPage::SetUpControls() {
  if (auto* password = paintManager().Find<QLineEdit>("inputpw")) {
    password->setEchoMode(QLineEdit::Password);
    password->setFocus();
  }
}

void PWPage::OnNotify(const windowkit::Notification& n) {
  // OK and Cancel take the same path. This dialog was built with disablesMain false, so closing it
  // leaves the main window's enabled state alone.
  if (IsCloseButton(n)) CloseAndEnableMain();
}

// ---------------------------------------------------------------------------------------------
// Language

Kestlanguage::Kestlanguage(VantorKestWnd& main)
    : KestWindowImplBase(main, QStringLiteral("Kestlanguage")) {}

void Kestlanguage::SetUpControls() {
  if (auto* languages = paintManager().Find<QComboBox>("LanguageSel")) {
    languages->setCurrentIndex(0);
  }
}

void Kestlanguage::OnNotify(const windowkit::Notification& n) {
  if (n.type == windowkit::notify::kClick && IsNamed(n.sender, "savebtn")) return SwitchLanguage();
  if (IsCloseButton(n)) CloseAndEnableMain();
}

// The new language number and the skin archive are both set before this returns, so a window built
// afterwards is built from the new skin.
void SwitchUiLanguage(const std::filesystem::path& programFolder, UiLanguage language) {
  SetCurrentUiLanguage(language);
  std::string_view archive = SkinArchiveOf(language);
  // Without the archive the kit reads the skin folder beside the program.
  windowkit::SetResourceArchive(archive.empty() ? std::filesystem::path()
                                                : programFolder / std::string(archive));
  ApplyUiLanguage(language);
  LoadQtTranslations(language);
}

// The list shows Chinese, English, Japanese in that order.
void Kestlanguage::SwitchLanguage() {
  constexpr UiLanguage kByEntry[] = {UiLanguage::kSimplifiedChinese, UiLanguage::kEnglish,
                                     UiLanguage::kJapanese};
  auto* languages = paintManager().Find<QComboBox>("LanguageSel");
  // With no list or no selection the entry is -1 and the main window keeps its present language;
  // entry 2 gives Japanese. The range test must grow together with kByEntry.
  int entry = languages ? languages->currentIndex() : -1;
  UiLanguage language = entry >= 0 && entry < 3 ? kByEntry[entry] : main_.uiLanguage();
  main_.SetUiLanguage(language);
  SwitchUiLanguage(main_.environment().programFolder, language);
  // The dialog is hidden first, so it does not stand over the main window during the rebuild. The
  // rebuild comes after SwitchUiLanguage because it has to find the new skin and texts in place.
  hide();
  main_.SendUserMessage(kMessageRebuild);
  main_.show();
  CloseAndEnableMain();
}

// ---------------------------------------------------------------------------------------------
// About

KestAboutDialog::KestAboutDialog(VantorKestWnd& main)
    : KestWindowImplBase(main, QStringLiteral("AboutDialog")) {}

void KestAboutDialog::SetUpControls() {
  auto* view = paintManager().Find<QTextEdit>("view_richedit");
  if (view == nullptr) return;
  view->clear();
  // The fourth and fifth paragraphs read better the other way round.
  constexpr MessageId kParagraphs[] = {MessageId::kAbout1, MessageId::kAbout2, MessageId::kAbout3,
                                       MessageId::kAbout5, MessageId::kAbout4, MessageId::kAbout6,
                                       MessageId::kAbout7};
  for (MessageId paragraph : kParagraphs)
    view->append(Message(paragraph, kAboutTextMax));
  // Brings the view back to the first paragraph, whatever the appending did to the scroll
  // position.
  view->moveCursor(QTextCursor::Start);
}

void KestAboutDialog::OnNotify(const windowkit::Notification& n) {
  if (IsCloseButton(n)) CloseAndEnableMain();
}

}  // namespace sheetmill::ui
