// What the program asks of the desktop: opening a file with the user's chosen application, and
// reading the properties the file-information window shows.
#pragma once

#include <filesystem>
#include <string>

namespace sheetmill {

// Opens the file with the desktop's opener (xdg-open), handing it the path as one argument
// (never through a shell). False when the opener cannot be started.
bool OpenWithDesktop(const std::filesystem::path& path);

// The eight properties the file-information window shows, each at most 259 characters; empty
// when the document has none or cannot be read.
struct FileInformation {
  std::u16string title, subject, author, manager, company, category, keywords, comments;
  int status = 0;
};
FileInformation ReadFileInformation(const std::filesystem::path& path);

}  // namespace sheetmill
