// The program's life: one instance at a time, the windows' language and skin, the main
// window, and the clean-up at exit.
#pragma once

#include <filesystem>
#include <memory>

#include <QStringList>

#include "program_environment.h"
#include "sheetmill/engine/startup.h"
#include "vantor_kest_wnd.h"

namespace sheetmill::ui {

struct StartupSettings {
  ProgramEnvironment environment;
  std::filesystem::path runtimeFolder;  // where the single-instance lock lives
  int systemLanguageId = 0;             // the desktop's language (1033, 1041, 2052, or 0)
  QStringList paths;                    // files and folders to list at once
};

// Everything up to a shown main window. Null when the program must end instead: *exitCode is
// -1 when another instance runs, 1 when the skin has no usable layout (both after a box).
// The lock of the single instance is held by *instance as long as the caller keeps it.
std::unique_ptr<VantorKestWnd> StartProgram(const StartupSettings& settings,
                                            std::unique_ptr<SingleInstance>* instance,
                                            int* exitCode);

// The whole program on the running QApplication: start-up, the message loop, exit.
int RunProgram(const StartupSettings& settings);

}  // namespace sheetmill::ui
