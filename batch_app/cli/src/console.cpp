/*
 * Writes whole lines to standard output and standard error around a progress line that is redrawn
 * in place. The writing methods share one mutex and progressShown_, which records whether a
 * progress line is on the screen; except for Progress itself, they erase it first through
 * ClearProgressLocked. ConsoleMessages passes the engine's notices on to Message and answers them
 * without asking anyone.
 */
#include "console.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "sheetmill/engine/text.h"

namespace sheetmill::cli {

std::string Shown(const std::filesystem::path& path) {
  const std::string& name = path.native();
  std::string shown;
  shown.reserve(name.size());
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, pass unchanged; as negative chars
  // they would count as below 0x20.
  for (unsigned char c : name) {
    switch (c) {
      case '\\':
        shown += "\\\\";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      case '\t':
        shown += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          // Room for four characters and the terminator: byte 0x1B becomes \x1B.
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02X", c);
          shown += escape;
        } else {
          shown += char(c);
        }
    }
  }
  return shown;
}

Console::Console()
    : interactive_(::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO)),
      progress_(::isatty(STDERR_FILENO)) {}

void Console::Result(std::string_view line) {
  std::lock_guard lock(mutex_);
  ClearProgressLocked();
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Console::Message(std::string_view line) {
  std::lock_guard lock(mutex_);
  ClearProgressLocked();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void Console::Progress(size_t done, size_t total, std::string_view name) {
  if (!progress_) return;
  std::lock_guard lock(mutex_);
  std::string line = "[" + std::to_string(done) + "/" + std::to_string(total) + "] ";
  // Cut to 60 bytes because the erase sequence clears one row only; a wrapped line would leave its
  // upper part behind.
  line.append(name.substr(0, 60));
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
  progressShown_ = true;
}

void Console::EndProgress() {
  std::lock_guard lock(mutex_);
  ClearProgressLocked();
}

bool Console::AskYesNo(std::string_view question) {
  if (!interactive_) return false;
  // Held until the answer is read, so other threads' lines wait instead of landing between
  // question and answer.
  std::lock_guard lock(mutex_);
  ClearProgressLocked();
  std::fwrite(question.data(), 1, question.size(), stderr);
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

// The caller holds mutex_, which is not recursive: locking it again here would deadlock.
void Console::ClearProgressLocked() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", stderr);
  progressShown_ = false;
}

MessageAnswer ConsoleMessages::Show(const MessageRequest& request) {
  if (int(request.textId) > int(MessageId::kStatusBase)) return MessageAnswer::kOk;
  console_.Message(ToUtf8(request.caption) + ": " + ToUtf8(request.text));
  return request.style == MessageStyle::kOkCancel ? MessageAnswer::kCancel : MessageAnswer::kOk;
}

}  // namespace sheetmill::cli
