/*
 * Runs the output-options dialog and the default-encoding dialog, and holds the list-filling
 * helpers for the language and encoding lists. The options dialog shows the stored passwords in
 * two groups, each an option button with two edits and a label, and Save() writes them back to the
 * main window's state after checking them. The encoding list depends on the language chosen, so it
 * is refilled whenever the language changes. Controls missing from the layout are tolerated as
 * null pointers throughout.
 */
#include "output_options.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "qt_text.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/output_choices.h"
#include "vantor_kest_wnd.h"

namespace sheetmill::ui {
namespace {

// Password edits show grey while they cannot be typed in, white when they can.
constexpr char kDisabledEditStyle[] = "background-color: #DDDCDC;";
constexpr char kEnabledEditStyle[] = "background-color: #FFFFFF;";

void Notice(VantorKestWnd& main, MessageId text) {
  ShowMessage(main.Owner(), text, MessageId::kCaptionNotice, MessageStyle::kOk);
}

}  // namespace

// The old entries belong to another language group, so the list is emptied and starts again at its
// first entry. Signals are blocked meanwhile, because clearing and adding would each announce a
// change of selection the user never made.
void FillEncodingList(QComboBox* encodingList, int languageIndex) {
  if (encodingList == nullptr) return;
  QSignalBlocker quiet(encodingList);
  encodingList->clear();
  for (std::string_view name : EncodingsOfGroup(languageIndex)) {
    encodingList->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())));
  }
  encodingList->setCurrentIndex(0);
}

// The language comes first because it decides which encodings are listed. With languageIndex 1 and
// encodingIndex 2, the encodings of group 1 are filled in and the third is selected; if that group
// has only two, the first stays selected, as FillEncodingList left it.
void SelectListPositions(QComboBox* languageList, QComboBox* encodingList,
                         ListPositions positions) {
  if (languageList != nullptr) {
    QSignalBlocker quiet(languageList);
    languageList->setCurrentIndex(positions.languageIndex);
  }
  FillEncodingList(encodingList, positions.languageIndex);
  if (encodingList != nullptr && positions.encodingIndex < encodingList->count()) {
    QSignalBlocker quiet(encodingList);
    encodingList->setCurrentIndex(positions.encodingIndex);
  }
}

// ---------------------------------------------------------------------------------------------
// Output options

OutDetailPage::OutDetailPage(VantorKestWnd& main)
    : KestWindowImplBase(main, QStringLiteral("MoreSetDialog")) {}

// A control the layout lacks leaves a null member, which the methods using the group test for.
OutDetailPage::PasswordGroup OutDetailPage::LookUpGroup(const char* option, const char* password,
                                                        const char* confirmation,
                                                        const char* label) const {
  const windowkit::PaintManager& controls = paintManager();
  return PasswordGroup{controls.Find<QAbstractButton>(option), controls.Find<QLineEdit>(password),
                       controls.Find<QLineEdit>(confirmation), controls.Find<QLabel>(label)};
}

void OutDetailPage::SetUpControls() {
  linearOutput_ = paintManager().Find<QAbstractButton>("OpLineOut");
  open_ = LookUpGroup("OpUP", "EdUP", "EdConfirmUP", "Textcon1");
  permission_ = LookUpGroup("OpOP", "EdOP", "EdConfirmOP", "Textcon2");
  if (linearOutput_) {
    QSignalBlocker quiet(linearOutput_);
    linearOutput_->setChecked(main_.programSettings().LineStatus());
  }
  for (PasswordGroup* group : {&open_, &permission_}) {
    for (QLineEdit* edit : {group->password.data(), group->confirmation.data()}) {
      if (edit == nullptr) continue;
      edit->setEchoMode(QLineEdit::Password);
      edit->setMaxLength(int(kOutputPasswordMax));
    }
    // Both groups start empty and greyed out; ShowStoredPassword then opens those that have a
    // password. The other order would wipe the stored text, since disabling a group clears its
    // edits.
    SetGroupEnabled(*group, false);
  }
  ShowStoredPassword(permission_, main_.outputOptions().permissionPassword);
  ShowStoredPassword(open_, main_.outputOptions().openPassword);
}

void OutDetailPage::SetGroupEnabled(PasswordGroup& group, bool enabled) {
  for (QLineEdit* edit : {group.password.data(), group.confirmation.data()}) {
    if (edit == nullptr) continue;
    // Turning the option off discards what was typed, so turning it on again starts with empty
    // edits.
    if (!enabled) edit->clear();
    edit->setEnabled(enabled);
    edit->setStyleSheet(QLatin1String(enabled ? kEnabledEditStyle : kDisabledEditStyle));
  }
  if (group.label) group.label->setEnabled(enabled);
}

// An empty string means that no password is set, and the group stays disabled. Otherwise both
// edits get the stored text, so that saving without retyping finds password and confirmation
// equal. The option's signals are blocked while it is ticked, and the group is enabled directly
// instead.
void OutDetailPage::ShowStoredPassword(PasswordGroup& group, const QString& stored) {
  if (stored.isEmpty()) return;
  if (group.option) {
    QSignalBlocker quiet(group.option);
    group.option->setChecked(true);
  }
  SetGroupEnabled(group, true);
  if (group.password) group.password->setText(stored);
  if (group.confirmation) group.confirmation->setText(stored);
}

void OutDetailPage::OnNotify(const windowkit::Notification& n) {
  if (n.type == windowkit::notify::kSelectChanged) {
    // The option buttons report their new state in n.selected, and their group follows it.
    if (IsNamed(n.sender, "OpUP")) SetGroupEnabled(open_, n.selected);
    if (IsNamed(n.sender, "OpOP")) SetGroupEnabled(permission_, n.selected);
    return;
  }
  if (n.type != windowkit::notify::kClick) return;
  if (IsNamed(n.sender, "BtnStoreSet")) return Save();
  if (IsNamed(n.sender, "btnclose") || IsNamed(n.sender, "btnCancel")) return CloseAndEnableMain();
  if (IsNamed(n.sender, "btnmin")) return showMinimized();
}

// Takes a snapshot of both groups for the check. A missing option counts as not selected and a
// missing edit as empty text.
OutputPasswords OutDetailPage::TypedPasswords() const {
  auto text = [](const QPointer<QLineEdit>& edit) {
    return edit ? ToU16(edit->text()) : std::u16string();
  };
  auto selected = [](const PasswordGroup& group) {
    return group.option && group.option->isChecked();
  };
  return OutputPasswords{
      selected(open_),       text(open_.password),       text(open_.confirmation),
      selected(permission_), text(permission_.password), text(permission_.confirmation)};
}

// Both edits are emptied because hidden characters give no clue which of the two was mistyped;
// typing resumes in the first.
void OutDetailPage::ClearForRetyping(PasswordGroup& group) {
  if (group.confirmation) group.confirmation->clear();
  if (!group.password) return;
  group.password->clear();
  group.password->setFocus();
}

// The groups are checked in order: a group found wrong keeps its earlier password, the groups
// before it take what was typed.
void OutDetailPage::Save() {
  OutputPasswords typed = TypedPasswords();
  MessageId problem = CheckOutputPasswords(typed);
  // An open-password problem also marks the permission group as wrong, so neither is stored. If
  // only the permission passwords differ, openWrong is false: the open password is stored, the
  // permission password keeps its earlier value, and the line option below is not reached.
  bool openWrong =
      problem == MessageId::kOpenPasswordEmpty || problem == MessageId::kOpenPasswordsDiffer;
  bool permissionWrong = openWrong || problem == MessageId::kPermissionPasswordEmpty ||
                         problem == MessageId::kPermissionPasswordsDiffer;
  OutputOptionsState& options = main_.outputOptions();
  // An option that is off stores an empty string, which removes an earlier password.
  if (!openWrong) options.openPassword = typed.openSelected ? ToQString(typed.open) : QString();
  if (!permissionWrong) {
    options.permissionPassword = typed.permissionSelected ? ToQString(typed.permission) : QString();
  }
  if (problem != MessageId::kNone) {
    Notice(main_, problem);
    if (problem == MessageId::kOpenPasswordsDiffer) ClearForRetyping(open_);
    if (problem == MessageId::kPermissionPasswordsDiffer) ClearForRetyping(permission_);
    return;
  }
  // Reached only when both groups passed. The choice goes to the current options and to the
  // program settings, from which SetUpControls reads it the next time; the dialog stays open.
  bool linear = linearOutput_ && linearOutput_->isChecked();
  options.linearOutput = linear;
  main_.programSettings().SetLineStatus(linear);
  Notice(main_, MessageId::kSaveSuccessful);
}

// ---------------------------------------------------------------------------------------------
// Default encoding

DetailPage::DetailPage(VantorKestWnd& main)
    : KestWindowImplBase(main, QStringLiteral("DetailDialog")) {}

// The dialog offers the main window's own two lists, so that what is saved here is what the
// main window shows at its next start.
void DetailPage::SetUpControls() {
  // ComboUI1 holds the encodings and ComboUI2 the languages, although the language is what decides
  // the encodings.
  encodingList_ = paintManager().Find<QComboBox>("ComboUI1");
  languageList_ = paintManager().Find<QComboBox>("ComboUI2");
  SelectListPositions(languageList_, encodingList_,
                      MainWindowListPositions(main_.programSettings()));
}

void DetailPage::OnNotify(const windowkit::Notification& n) {
  if (n.type == windowkit::notify::kItemSelect && IsNamed(n.sender, "ComboUI2")) {
    // n.index is the language just chosen; the encoding selection falls back to the first of its
    // group.
    FillEncodingList(encodingList_, n.index);
    return;
  }
  if (n.type != windowkit::notify::kClick) return;
  if (IsNamed(n.sender, "savebtn")) return Save();
  if (IsNamed(n.sender, "closebtn") || IsNamed(n.sender, "cancelbtn")) return CloseAndEnableMain();
  if (IsNamed(n.sender, "minbtn")) return showMinimized();
}

void DetailPage::Save() {
  // A list without a selection reports -1, which is stored as 0, the first entry.
  int encoding = encodingList_ ? std::max(encodingList_->currentIndex(), 0) : 0;
  int language = languageList_ ? std::max(languageList_->currentIndex(), 0) : 0;
  // The encoding position goes first. Both are plain ints, so swapping them would compile
  // unnoticed.
  main_.programSettings().SetListPositions(encoding, language);
  Notice(main_, MessageId::kSaveSuccessful);
  CloseAndEnableMain();
}

}  // namespace sheetmill::ui
