// The base of the program's dialogs: a kit window owned by the main window, built from its own
// layout of the current skin, centred on the main window, which stays disabled while the
// dialog is open (the password dialog excepted).
#pragma once

#include <QString>
#include <filesystem>
#include <utility>

#include "windowkit/window.h"

namespace sheetmill::ui {

class VantorKestWnd;

class KestWindowImplBase : public windowkit::Window, public windowkit::NotifySink {
  Q_OBJECT

 public:
  KestWindowImplBase(VantorKestWnd& main, QString windowName, bool disablesMain = true);
  ~KestWindowImplBase() override;

  virtual QString LayoutFileName() const = 0;

  // Builds the layout, sets the controls up, disables the main window, centres the dialog on
  // it and shows it. False (with the reason) when the layout cannot be built.
  bool Open(QString* error = nullptr);

  void Notify(const windowkit::Notification& notification) override;

  // "<program folder>/skin", the folder the kit reads when no archive holds a file.
  std::filesystem::path SkinFolder() const;

 protected:
  virtual void SetUpControls() {}
  // A notification of the dialog's own controls; the base closes on Escape only.
  virtual void OnNotify(const windowkit::Notification& notification) = 0;
  bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
  void OnFinalMessage() override;

  // Closes the dialog; the main window comes back as it closes.
  void CloseAndEnableMain();

  VantorKestWnd& main_;

 private:
  void NameButtonsFromCatalogue();

  QString windowName_;
  bool disablesMain_;
};

// Opens a dialog of that class owned by the main window; it deletes itself when closed. A skin
// without the dialog's layout gets a box instead.
void ReportUnopenedDialog(VantorKestWnd& main, const QString& error);
template <class Dialog, class... Arguments>
void OpenDialog(VantorKestWnd& main, Arguments&&... arguments) {
  auto* dialog = new Dialog(main, std::forward<Arguments>(arguments)...);
  QString error;
  if (!dialog->Open(&error)) {
    delete dialog;
    ReportUnopenedDialog(main, error);
  }
}

// True when the control's name is the one given, in any letter case.
bool IsNamed(const QString& name, const char* expected);

}  // namespace sheetmill::ui
