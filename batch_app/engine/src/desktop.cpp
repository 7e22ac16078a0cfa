#include "sheetmill/engine/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <memory>

#include "sheetmill/engine/filtergate_binding.h"
#include "sheetmill/engine/text.h"

extern char** environ;

namespace sheetmill {
namespace {

std::u16string SlotText(const char* slot, size_t size) {
  std::u16string text = ToUtf16(std::string_view(slot, strnlen(slot, size)));
  if (text.size() > 259) text.resize(259);
  return text;
}

}  // namespace

bool OpenWithDesktop(const std::filesystem::path& path) {
  std::string opener = "xdg-open";
  std::string argument = path.string();
  char* arguments[] = {opener.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, opener.c_str(), nullptr, nullptr, arguments, environ) != 0) {
    return false;
  }
  int status = 0;
  ::waitpid(child, &status, 0);  // xdg-open hands the file on and returns at once
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The properties are asked for in the encoding the paths and texts of this system use (UTF-8),
// with the Simplified Chinese reading of the sheet's own text.
FileInformation ReadFileInformation(const std::filesystem::path& path) {
  ExtractOptions options{};
  std::strcpy(options.encodingName, "UTF-8");
  std::strcpy(options.languageName, "Simplified Chinese");
  options.byteOrder = 1;
  options.flags = 8;
  auto properties = std::make_unique<DocProperties>();
  FileInformation info;
  info.status = Filtergate().getPropertyV4(path.c_str(), &options, properties.get());
  const DocProperties& p = *properties;
  info.title = SlotText(p.title, sizeof p.title);
  info.subject = SlotText(p.subject, sizeof p.subject);
  info.author = SlotText(p.author, sizeof p.author);
  info.manager = SlotText(p.manager, sizeof p.manager);
  info.company = SlotText(p.company, sizeof p.company);
  info.category = SlotText(p.category, sizeof p.category);
  info.keywords = SlotText(p.keywords, sizeof p.keywords);
  info.comments = SlotText(p.comments, sizeof p.comments);
  return info;
}

}  // namespace sheetmill
