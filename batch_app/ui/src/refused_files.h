// Files a user chose or dropped that the window does not take. They are set apart before the
// engine adds the rest, so that one box names each of them with its reason, in the windows'
// language, and no other box calls the same drop invalid.
#pragma once

#include <string>
#include <vector>

#include "sheetmill/engine/file_list.h"

namespace sheetmill::ui {

struct SortedPaths {
  std::vector<std::u16string> taken;    // folders to scan and files to add, in the given order
  std::vector<std::u16string> refused;  // "path: reason", one per refused file
};

// Folders and files a filter reads are taken; every other file is refused with its reason.
// When a file is refused, files already listed are left out too: they add nothing, and the
// refusal already tells the user why the drop added less than was dropped.
SortedPaths SetRefusedFilesApart(const std::vector<std::u16string>& paths, const FileList& list);

// One box that names each refused file with its reason (a long list is cut); none when no
// file was refused.
void ShowRefusedFiles(const std::vector<std::u16string>& refused, const void* owner);

}  // namespace sheetmill::ui
