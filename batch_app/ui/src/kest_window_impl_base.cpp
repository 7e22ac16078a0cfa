#include "kest_window_impl_base.h"

#include "qt_text.h"
#include "sheetmill/engine/message_service.h"
#include "vantor_kest_wnd.h"

namespace sheetmill::ui {

KestWindowImplBase::KestWindowImplBase(VantorKestWnd& main, QString windowName, bool disablesMain)
    : windowkit::Window(&main, windowkit::WindowKind::kDialog),
      main_(main),
      windowName_(std::move(windowName)),
      disablesMain_(disablesMain) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(windowName_);
  paintManager().AddNotifier(this);
}

KestWindowImplBase::~KestWindowImplBase() {
  paintManager().RemoveNotifier(this);
}

bool KestWindowImplBase::Open(QString* error) {
  setObjectName(WindowClassName());
  if (!CreateFromLayout(LayoutFileName(), error)) return false;
  SetUpControls();
  if (disablesMain_) main_.setEnabled(false);
  // The dialog itself stays usable although its owner is disabled.
  setEnabled(true);
  CenterOn(&main_);
  show();
  activateWindow();
  return true;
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
