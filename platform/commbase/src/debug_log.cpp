// The debug log of a filter call. Nothing is written unless the caller's flags ask for it, and
// then only into the "qzw" folder of the user's temporary directory, never beside documents.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "sheetmill/commbase.h"

// Owns the stream: LogOpen creates both, LogClose closes and frees both.
struct CbLog {
  std::FILE* stream;
};

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogFolder = "qzw";
constexpr size_t kLongestWidth = 64;  // no conversion may pad a line beyond this

fs::path LogFolder() {
  std::error_code error;
  fs::path temp = fs::temp_directory_path(error);
  // An empty path means there is no usable folder; the callers then produce no log.
  if (error) return {};
  return temp / kLogFolder;
}

// Drops trailing bytes of a UTF-8 name until it fits, without leaving half a character.
std::string FitName(std::string name, size_t room) {
  if (name.size() <= room) return name;
  size_t cut = room;
  // Steps back while the first dropped byte is a continuation byte. For "abé" (61 62 C3 A9) and
  // room 3, the cut moves from A9 to C3 and leaves "ab".
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut;
  name.resize(cut);
  return name;
}

bool LiesInLogFolder(const char* path) {
  fs::path folder = LogFolder();
  if (folder.empty()) return false;
  // Normalizing first resolves "..", so "qzw/../x" is refused. Files in subfolders are refused
  // too, as their parent differs.
  fs::path parent = fs::path(path).lexically_normal().parent_path();
  return parent == folder.lexically_normal();
}

bool IsIntegerConversion(char c) {
  // strchr also finds the terminator, so '\0' has to be ruled out first.
  return c != '\0' && std::strchr("diuxXc", c) != nullptr;
}

// Formats one conversion specification starting at format[i] == '%'; returns its length.
size_t FormatConversion(const char* format, size_t i, int value, std::string& line) {
  size_t end = i + 1;
  while (format[end] && std::strchr("-+ #0", format[end]))
    ++end;
  while (format[end] >= '0' && format[end] <= '9')
    ++end;
  if (format[end] == '.') {
    ++end;
    while (format[end] >= '0' && format[end] <= '9')
      ++end;
  }
  while (format[end] == 'h' || format[end] == 'l')
    ++end;
  char conversion = format[end];
  if (conversion == '%' && end == i + 1) {
    line += '%';
    return 2;
  }
  // Only an int is at hand, so a conversion such as %s or %n must not reach snprintf. At the end
  // of the string the length leaves out the terminator, which LogWrite needs to stop.
  if (!IsIntegerConversion(conversion)) {
    line.append(format + i, conversion ? end - i + 1 : end - i);  // not ours to fill: kept as text
    return conversion ? end - i + 1 : end - i;
  }
  // Length modifiers are dropped to match the int argument: "%-5ld" becomes "%-5d".
  std::string spec(format + i, format + end);
  while (!spec.empty() && (spec.back() == 'h' || spec.back() == 'l'))
    spec.pop_back();
  spec += conversion;
  // snprintf cuts the result at 95 characters, so a wide field such as "%200d" cannot overrun the
  // buffer.
  char formatted[kLongestWidth + 32];
  if (conversion == 'd' || conversion == 'i' || conversion == 'c') {
    std::snprintf(formatted, sizeof formatted, spec.c_str(), value);
  } else {
    std::snprintf(formatted, sizeof formatted, spec.c_str(), static_cast<unsigned>(value));
  }
  line += formatted;
  return end - i + 1;
}

}  // namespace

extern "C" {

char* LogMakePath(const char* documentPath, const char* tag, char* buffer) {
  if (!buffer) return nullptr;
  // The buffer must hold kLogPathSize bytes; it stays an empty string when no path can be made,
  // and LogOpen takes that as no log.
  buffer[0] = '\0';
  fs::path folder = LogFolder();
  std::string name = documentPath && *documentPath ? fs::path(documentPath).filename().string()
                                                   : std::string("document");
  if (name.empty() || name == "." || name == "..") name = "document";
  std::string suffix = std::string(".").append(tag && *tag ? tag : "log").append(".log");
  // Joining with an empty name adds the trailing separator.
  std::string prefix = (folder / "").string();
  // Guarantees at least one byte for the name; otherwise the unsigned subtraction below could wrap
  // around.
  if (folder.empty() || prefix.size() + suffix.size() + 1 >= kLogPathSize) return buffer;
  std::string path = prefix + FitName(name, kLogPathSize - 1 - prefix.size() - suffix.size()) +
                     FitName(suffix, kLogPathSize - 1 - prefix.size());
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return buffer;
}

CbLog* LogOpen(uint32_t flags, const char* logPath) {
  // Null is the normal result when logging is off; LogWrite and LogClose accept it, so callers
  // need no test of their own.
  if (!(flags & sheetmill::kFlagDebugLog) || !logPath || !*logPath) return nullptr;
  if (!LiesInLogFolder(logPath)) return nullptr;
  std::error_code error;
  fs::create_directories(LogFolder(), error);
  // Appends, so lines from earlier calls are kept.
  std::FILE* stream = std::fopen(logPath, "ab");
  if (!stream) return nullptr;
  auto* log = new (std::nothrow) CbLog{stream};
  if (!log) std::fclose(stream);
  return log;
}

void LogWrite(uint32_t /*flags*/, CbLog* log, const char* format, int value) {
  if (!log || !format) return;
  std::string line;
  // Every conversion in the format receives the same value: "%d of %d" with 3 gives "3 of 3".
  for (size_t i = 0; format[i];) {
    if (format[i] == '%') {
      i += FormatConversion(format, i, value, line);
    } else {
      line += format[i++];
    }
  }
  std::fwrite(line.data(), 1, line.size(), log->stream);
}

void LogClose(uint32_t /*flags*/, CbLog* log) {
  if (!log) return;
  std::fclose(log->stream);
  delete log;
}

}  // extern "C"
