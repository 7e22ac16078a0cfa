// sheetmill: the desktop program that converts Lotus 1-2-3 files to text in bulk.
#include <QApplication>
#include <filesystem>

#include "program.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/startup.h"
#include "sheetmill/engine/target_file.h"
#include "sheetmill/engine/ui_language.h"
#include "ui_services.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Sheetmill"));
  QApplication::setDesktopFileName(QStringLiteral("sheetmill"));

  // A text half written when the session ends must not stay behind in the user's folder.
  sheetmill::RemoveTemporariesOnSignals();

  sheetmill::ui::SystemDialogService dialogs;
  sheetmill::ui::WindowMessageService messages;
  sheetmill::ScopedMessageService messageScope(messages);

  std::error_code error;
  sheetmill::ui::StartupSettings settings;
  settings.environment.programFolder = sheetmill::ProgramFolder();
  settings.environment.startFolder = std::filesystem::current_path(error);
  settings.environment.desktop = sheetmill::DesktopFolder();
  settings.environment.documents = sheetmill::DocumentsFolder();
  settings.environment.dialogs = &dialogs;
  settings.runtimeFolder = sheetmill::SingleInstance::RuntimeFolder();
  settings.systemLanguageId = sheetmill::SystemLanguageId();
  settings.paths = QApplication::arguments().mid(1);

  int result = sheetmill::ui::RunProgram(settings);
  messages.SetClosing(true);
  return result;
}
