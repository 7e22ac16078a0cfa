// "info", "pages" and "detect": what a Lotus file holds, without converting it.
#pragma once

#include <string>
#include <vector>

#include "console.h"

namespace sheetmill::cli {

struct InspectSettings {
  std::vector<std::string> files;
  std::string language = "English";
  bool json = false;
};

// Each returns the exit status: 0 when every file answered, 1 otherwise.
int RunInfo(const InspectSettings& settings, Console& console);
int RunPages(const InspectSettings& settings, Console& console);
int RunDetect(const InspectSettings& settings, Console& console);

}  // namespace sheetmill::cli
