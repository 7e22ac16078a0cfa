/*
 * Carries a dialog from construction to closing: Open() builds the layout, lets the derived class
 * set its controls up, disables the main window if asked to and shows the dialog. Notifications
 * then go through Notify to the derived OnNotify. Each way of closing here has to enable the main
 * window again, or the user could no longer reach it.
 */
#include "kest_window_impl_base.h"

#include <QAbstractButton>

#include "qt_text.h"
#include "sheetmill/engine/message_service.h"
#include "vantor_kest_wnd.h"

namespace sheetmill::ui {
namespace {

// The layout is part of the key because button names repeat: savebtn reads OK in
// LanguageChoose.xml but Save in kestsetstate3.xml.
struct ButtonText {
  const char* layout;
  const char* button;
  MessageId text;
};

// The dialogs' answering buttons say what the message boxes' buttons say: one catalogue text
// each, in every language.
constexpr ButtonText kButtonTexts[] = {
    {"FileInfo.xml", "btnOK", MessageId::kButtonOk},
    {"LanguageChoose.xml", "savebtn", MessageId::kButtonOk},
    {"LanguageChoose.xml", "cancelbtn", MessageId::kButtonCancel},
    {"Password.xml", "OK", MessageId::kButtonOk},
    {"Password.xml", "Cancel", MessageId::kButtonCancel},
    {"OutDetail.xml", "BtnStoreSet", MessageId::kButtonSave},
    {"OutDetail.xml", "btnCancel", MessageId::kButtonCancel},
    {"kestsetstate3.xml", "savebtn", MessageId::kButtonSave},
    {"kestsetstate3.xml", "cancelbtn", MessageId::kButtonCancel},
};

}  // namespace

KestWindowImplBase::KestWindowImplBase(VantorKestWnd& main, QString windowName, bool disablesMain)
    : windowkit::Window(&main, windowkit::WindowKind::kDialog),
      main_(main),
      windowName_(std::move(windowName)),
      disablesMain_(disablesMain) {
  // The dialog deletes itself on closing, so it must be created with new, as OpenDialog does, and
  // no pointer to it may be kept past the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(windowName_);
  paintManager().AddNotifier(this);
}

KestWindowImplBase::~KestWindowImplBase() {
  paintManager().RemoveNotifier(this);
}

bool KestWindowImplBase::Open(QString* error) {
  setObjectName(WindowClassName());
  // The virtual names are asked for here because the constructor could not yet reach the derived
  // class. A failure returns before the main window is disabled, so the caller only has to delete
  // the dialog.
  if (!CreateFromLayout(LayoutFileName(), error)) return false;
  NameButtonsFromCatalogue();
  SetUpControls();
  if (disablesMain_) main_.setEnabled(false);
  // The dialog itself stays usable although its owner is disabled.
  setEnabled(true);
  CenterOn(&main_);
  show();
  activateWindow();
  return true;
}

void KestWindowImplBase::NameButtonsFromCatalogue() {
  // Runs through the whole table, since a layout can have two entries.
  for (const ButtonText& entry : kButtonTexts) {
    if (LayoutFileName() != QLatin1String(entry.layout)) continue;
    auto* button = paintManager().Find<QAbstractButton>(QLatin1String(entry.button));
    if (button) button->setText(Message(entry.text));
  }
}

void KestWindowImplBase::Notify(const windowkit::Notification& notification) {
  OnNotify(notification);
}

std::filesystem::path KestWindowImplBase::SkinFolder() const {
  return main_.environment().programFolder / "skin";
}

bool KestWindowImplBase::OnKeyDown(int key, Qt::KeyboardModifiers) {
  if (key != Qt::Key_Escape) return false;
  CloseAndEnableMain();
  return true;
}

void KestWindowImplBase::OnFinalMessage() {
  paintManager().RemoveNotifier(this);
  if (disablesMain_) main_.setEnabled(true);
}

void KestWindowImplBase::CloseAndEnableMain() {
  // Enabled before the close, so that the main window can take the focus as the dialog goes.
  if (disablesMain_) main_.setEnabled(true);
  close();
}

void ReportUnopenedDialog(VantorKestWnd& main, const QString& error) {
  ShowMessage(main.Owner(), MessageId::kSkinMissing, MessageId::kCaptionWrong, MessageStyle::kOk,
              ToU16(error));
}

bool IsNamed(const QString& name, const char* expected) {
  return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

}  // namespace sheetmill::ui
