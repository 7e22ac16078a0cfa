/*
 * Runs Qt's event loop and ends it with an exit code.
 */
#include <QApplication>

#include "windowkit/application.h"

namespace windowkit {

int RunMessageLoop() {
  return QApplication::exec();
}

void QuitMessageLoop(int code) {
  QCoreApplication::exit(code);
}

}  // namespace windowkit
