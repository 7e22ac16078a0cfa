// Writes small zip packages for tests: named entries with the given bytes, into a temporary file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace domkit_testing {

struct ZipEntry {
  std::string name;
  std::string data;
  bool stored = false;  // keep the bytes uncompressed
};

// Writes the entries to a new file in a temporary folder and returns its path; the file is
// removed when the ScopedZip goes.
class ScopedZip {
 public:
  explicit ScopedZip(const std::vector<ZipEntry>& entries);
  ~ScopedZip();
  const std::string& path() const { return path_; }
  std::string bytes() const;

 private:
  std::string path_;
};

// The parts of a minimal OOXML package whose main part is mainPart with the given XML.
std::vector<ZipEntry> minimalPackage(const std::string& mainPart, const std::string& mainXml);

}  // namespace domkit_testing
