// The kit's side of a program's life: the application object, the message loop, and the
// loader that knows the kit's own control classes.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QIODevice;

namespace windowkit {

// Runs the message loop until the last window closed or QuitMessageLoop was called; returns the
// code given to QuitMessageLoop (0 otherwise). The QApplication must exist.
int RunMessageLoop();
void QuitMessageLoop(int code = 0);

// Builds a layout (Qt Designer XML) into a new widget under the parent. Knows the kit's classes
// ("KitListView", "KitMenuItem") besides Qt's. Null, with the reason in *error, on failure.
QWidget* LoadLayout(QIODevice& layout, QWidget* parent, QString* error = nullptr);

}  // namespace windowkit
