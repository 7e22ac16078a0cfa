// A thin owner of a libzip archive and the streams that read its entries.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace Tessera {

class TSZipArchive {
 public:
  // Both throw TSZipException when the bytes are not a zip archive.
  static std::unique_ptr<TSZipArchive> openFile(const std::string& path);
  static std::unique_ptr<TSZipArchive> openBytes(std::vector<char> bytes);
  ~TSZipArchive();

  struct EntryInfo {
    std::string name;  // UTF-8
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    bool readable = false;  // a supported method and not encrypted
  };
  std::int64_t entryCount() const;
  EntryInfo entryInfo(std::int64_t index) const;

  // A stream of at most size uncompressed bytes of the entry. Reading stops with badbit when
  // the data is damaged or cut short.
  std::unique_ptr<std::istream> openEntry(std::int64_t index, std::uint64_t size);

 private:
  TSZipArchive(zip* archive, std::vector<char> bytes);
  zip* archive_;
  std::vector<char> bytes_;  // backing store of an archive opened from memory
};

}  // namespace Tessera
