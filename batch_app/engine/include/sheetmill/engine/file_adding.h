// The three ways files join the list, without any window: a file the user chose, the files of a
// folder, and dropped paths. The window runs the folder scan and the drop on a thread of their
// own; these functions only need to be told how to switch the list's controls off and on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sheetmill/engine/file_list.h"

namespace sheetmill {

// The controls that could remove or reorder entries or start a run; off while an add runs.
class AddingControls {
 public:
  virtual ~AddingControls() = default;
  virtual void SetEnabled(bool enabled) = 0;
};

// A file chosen in the open-file dialog: accepted when it is a Lotus file, refused with a box
// that names it and says why otherwise. Returns whether it was appended.
bool AddChosenFile(FileList& list, std::u16string_view path, const void* owner = nullptr);

// The Lotus files directly in a folder (not in its sub-folders), in the order the system lists
// them, each with the folder text as given. A folder that adds nothing, or cannot be listed,
// gets one notice. Returns the number of entries added.
size_t FolderScan(FileList& list, std::u16string_view folder, AddingControls* controls,
                  const void* owner = nullptr);

// Dropped files and folders in drop order: folders are scanned, files added when they are
// Lotus files. One box names every dropped file that was refused, each with its reason; files
// already listed are left as they are without a word.
size_t AddDroppedPaths(FileList& list, const std::vector<std::u16string>& paths,
                       AddingControls* controls, const void* owner = nullptr);

}  // namespace sheetmill
