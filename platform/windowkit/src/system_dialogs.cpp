/*
 * Shows message boxes and file or folder pickers through Qt's standard dialogs and hands back
 * plain results. Each function blocks until the user answers, but events go on being handled
 * meanwhile, so the program's state may have changed when it returns.
 */
#include "windowkit/system_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace windowkit {
namespace {

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kInformation:
      return QMessageBox::Information;
    case BoxIcon::kWarning:
      return QMessageBox::Warning;
    case BoxIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                         BoxButtons buttons, BoxIcon icon) {
  const QMessageBox::StandardButtons qtButtons =
      buttons == BoxButtons::kOkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  QMessageBox box(ToQtIcon(icon), caption, text, qtButtons, owner);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  // Escape or closing the box counts as this button, so a box with only OK answers kOk, and one
  // with Cancel answers kCancel.
  box.setEscapeButton(buttons == BoxButtons::kOkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok ? BoxAnswer::kOk : BoxAnswer::kCancel;
}

QStringList ChooseFilesToOpen(QWidget* owner, const QString& title, const QString& filter,
                              bool multiple) {
  if (multiple) return QFileDialog::getOpenFileNames(owner, title, QString(), filter);
  const QString file = QFileDialog::getOpenFileName(owner, title, QString(), filter);
  // Cancelling gives an empty list, the same as in the multiple case.
  return file.isEmpty() ? QStringList() : QStringList{file};
}

std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder) {
  const QString folder =
      QFileDialog::getExistingDirectory(owner, title, startFolder, QFileDialog::ShowDirsOnly);
  // Qt reports a cancelled dialog as an empty string.
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

}  // namespace windowkit
