// The terminal side of the command line: one line per file on standard output, messages on
// standard error, a progress line while files convert (only on a terminal), and questions
// asked on the terminal. Lines written from several conversion threads never interleave.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "sheetmill/engine/message_service.h"

namespace sheetmill::cli {

class Console {
 public:
  Console();

  void Result(std::string_view line);   // standard output
  void Message(std::string_view line);  // standard error
  // "[done/total] name" on standard error, redrawn in place; only on a terminal.
  void Progress(size_t done, size_t total, std::string_view name);
  void EndProgress();
  // Asks on the terminal; false without one, or for anything but yes.
  bool AskYesNo(std::string_view question);
  bool CanAsk() const { return interactive_; }

 private:
  void ClearProgressLocked();

  std::mutex mutex_;
  bool interactive_ = false;  // standard input and standard error are terminals
  bool progress_ = false;     // standard error is a terminal
  bool progressShown_ = false;
};

// The command line's boxes: status reports become the line that names the file (written by the
// command itself), other notices go to standard error, questions are declined.
class ConsoleMessages final : public MessageService {
 public:
  explicit ConsoleMessages(Console& console) : console_(console) {}
  MessageAnswer Show(const MessageRequest& request) override;

 private:
  Console& console_;
};

// A path as a line shows it: control characters (a newline, a tab, an escape) and a backslash
// are written as escapes, so that one file stays one line and a terminal draws nothing unasked.
std::string Shown(const std::filesystem::path& path);

}  // namespace sheetmill::cli
