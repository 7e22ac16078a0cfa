// The system's own boxes: message boxes, the open-file dialog and the folder browser, in the
// kit's look. Programs reach them through a service of their own so that tests can answer.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace windowkit {

enum class BoxButtons { kOk, kOkCancel };
enum class BoxIcon { kNone, kInformation, kWarning };
enum class BoxAnswer { kOk, kCancel };

// A modal box owned by the window (centred on it); returns the pressed button (Escape and the
// close button answer Cancel, or OK when OK is the only button).
BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                         BoxButtons buttons, BoxIcon icon = BoxIcon::kNone);

// The open-file dialog; the filter in Qt's form ("Lotus 1-2-3 files (*.wk4 *.123)"). Returns
// the chosen files (empty when cancelled).
QStringList ChooseFilesToOpen(QWidget* owner, const QString& title, const QString& filter,
                              bool multiple);

// The folder browser, limited to folders of the file system; nullopt when cancelled.
std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder = {});

}  // namespace windowkit
