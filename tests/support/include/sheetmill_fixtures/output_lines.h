// The lines of a filter's output, split at its CR LF line ends, and the other way round.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace fixtures {

inline std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// "\r\n" between the given lines.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (&line != lines.begin()) joined += "\r\n";
    joined += line;
  }
  return joined;
}

}  // namespace fixtures
