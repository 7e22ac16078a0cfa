// Where the program lives and whom it asks: folders for settings, skins and help, the user's
// Desktop and Documents, and the services that stand between the windows and the desktop.
#pragma once

#include <filesystem>

#include "sheetmill/engine/conversion_run.h"

namespace sheetmill::ui {

class DialogService;

struct ProgramEnvironment {
  std::filesystem::path programFolder;  // the program settings file, "skin", "doc", archives
  std::filesystem::path startFolder;    // the settings file of the folder started from
  std::filesystem::path desktop;
  std::filesystem::path documents;
  DialogService* dialogs = nullptr;
  RunClock* clock = nullptr;  // null: the system's clock
};

}  // namespace sheetmill::ui
