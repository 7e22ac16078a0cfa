/*
 * Starts the program, runs its message loop and cleans up. StartProgram claims the single-instance
 * lock before anything else, then sets the skin folder and the language, and only then builds and
 * shows the main window. RunProgram owns both lock and window; a null window ends it with the exit
 * code StartProgram set.
 */
#include "program.h"

#include <QApplication>
#include <QIcon>

#include "dialogs.h"
#include "qt_text.h"
#include "sheetmill/engine/message_service.h"
#include "sheetmill/engine/settings.h"
#include "sheetmill/engine/startup.h"
#include "windowkit/application.h"
#include "windowkit/resources.h"

// The program's own resources live in the windows' static library: they must be named once to
// be linked in (and this must happen outside any namespace).
static void LoadBuiltInResources() {
  Q_INIT_RESOURCE(sheetmill);
}

namespace sheetmill::ui {

std::unique_ptr<VantorKestWnd> StartProgram(const StartupSettings& settings,
                                            std::unique_ptr<SingleInstance>* instance,
                                            int* exitCode) {
  *instance = std::make_unique<SingleInstance>(settings.runtimeFolder);
  if (!ClaimSingleInstance(**instance)) {
    *exitCode = -1;
    return nullptr;
  }
  const std::filesystem::path& programFolder = settings.environment.programFolder;
  windowkit::SetResourceFolder(programFolder / "skin");

  StartDirectorySettings startSettings(settings.environment.startFolder);
  UiLanguageChoice choice = ChooseUiLanguage(startSettings.Language(), settings.systemLanguageId);
  SwitchUiLanguage(programFolder, choice.language);

  auto window = std::make_unique<VantorKestWnd>(settings.environment, choice.language);
  // Needed before the icon below, whose ":/" fallback is read from these resources.
  LoadBuiltInResources();
  // The installed icon theme's, else the one built into the program.
  window->setWindowIcon(
      QIcon::fromTheme(QStringLiteral("sheetmill"), QIcon(QStringLiteral(":/sheetmill.png"))));
  QString error;
  if (!window->Build(&error)) {
    ShowMessage(nullptr, MessageId::kSkinMissing, MessageId::kCaptionWrong, MessageStyle::kOk,
                ToU16(error));
    *exitCode = 1;
    return nullptr;
  }
  window->CenterOn(nullptr);
  window->show();
  if (!settings.paths.isEmpty()) window->AddPaths(settings.paths);
  *exitCode = 0;
  return window;
}

int RunProgram(const StartupSettings& settings) {
  int exitCode = 0;
  try {
    // Declared before the window, so destroyed after it: the lock outlives the window even when an
    // exception unwinds.
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<VantorKestWnd> window = StartProgram(settings, &instance, &exitCode);
    if (window == nullptr) return exitCode;
    windowkit::RunMessageLoop();
    // The window's destructor joins its add thread and waits for its run, so neither is still
    // working when the log folder goes.
    window.reset();
    RemoveTemporaryLogFolder();
  } catch (...) {
    ShowMessage(nullptr, MessageId::kSystemError, MessageId::kCaptionWrong, MessageStyle::kOk);
  }
  return 0;
}

}  // namespace sheetmill::ui
