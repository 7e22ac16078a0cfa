// An OOXML package: a zip file with its content types and relationships. Entries are read as
// streams, never unpacked to disk; entries whose sizes or compression ratio are beyond reason
// give no stream.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "tessera/domkit_export.h"
#include "tessera/ts_name.h"

namespace Tessera {

class TSZipArchive;
class TSZipFile;

class DOMKIT_API TSZipFileEntry {
 public:
  TSZipFileEntry(TSZipFile* package, std::int64_t index, const icu::UnicodeString& name,
                 std::uint64_t size, std::uint64_t compressedSize);
  ~TSZipFileEntry();
  TSZipFileEntry(const TSZipFileEntry&) = delete;
  TSZipFileEntry& operator=(const TSZipFileEntry&) = delete;

  // The part name: the entry's path inside the package, without a leading slash.
  const icu::UnicodeString& getName() const { return name_; }
  std::uint64_t getSize() const { return size_; }
  std::uint64_t getCompressedSize() const { return compressedSize_; }

  // A stream of the entry's uncompressed bytes, or null when the entry cannot be read or is over
  // the limits. With callerOwns false the entry keeps the stream and releases it with the package
  // (a stream read to its end keeps no buffers); with true the caller deletes it, before the
  // package.
  std::istream* getUncompressedStream(bool callerOwns);
  // Why getUncompressedStream gives no stream (the limit it is over, or what cannot be read);
  // empty when it gives one.
  std::string getStreamError() const;

 private:
  TSZipFile* package_;
  std::int64_t index_;
  icu::UnicodeString name_;
  std::uint64_t size_;
  std::uint64_t compressedSize_;
  std::vector<std::unique_ptr<std::istream>> streams_;
};

struct TSRelationship {
  icu::UnicodeString id;
  icu::UnicodeString type;
  // Internal targets are part names (resolved against the source part; empty when the target
  // leaves the package); external targets stay as written.
  icu::UnicodeString target;
  icu::UnicodeString targetMode;  // "Internal" or "External"
};

class DOMKIT_API TSZipFile {
 public:
  // Limits that keep a hostile package from costing unbounded time or memory.
  static constexpr std::uint64_t kMaxEntries = 100000;
  static constexpr std::uint64_t kMaxEntrySize = 1ull << 30;
  static constexpr std::uint64_t kMaxCompressionRatio = 1000;
  static constexpr std::uint64_t kRatioCheckFloor = 1ull << 20;
  static constexpr std::uint64_t kMaxStreamPackageSize = 1ull << 30;

  // Throw TSZipException when the file is not a zip package with "[Content_Types].xml".
  explicit TSZipFile(const icu::UnicodeString& path);
  explicit TSZipFile(const char* path);
  // Reads the whole stream (a zip needs random access); with takeOwnership the package deletes
  // the stream once it has been read.
  TSZipFile(std::istream* stream, bool takeOwnership);
  virtual ~TSZipFile();
  TSZipFile(const TSZipFile&) = delete;
  TSZipFile& operator=(const TSZipFile&) = delete;

  // The main part: target of the package relationship of type officeDocument.
  TSZipFileEntry* getOfficeDocument() const;
  // The entry of this part name (exact, else ignoring ASCII case), or null.
  TSZipFileEntry* getFileEntry(const icu::UnicodeString& name) const;
  const std::vector<std::unique_ptr<TSZipFileEntry>>& getEntries() const { return entries_; }

  // Relationships of a part (null source: of the package). The results are owned by the package;
  // an unknown key gives the empty string. A relationship without a target mode is Internal.
  const icu::UnicodeString& getRelationshipTargetFromId(const icu::UnicodeString& id,
                                                        const TSZipFileEntry* source) const;
  const icu::UnicodeString& getRelationshipTargetFromType(const icu::UnicodeString& type,
                                                          const TSZipFileEntry* source) const;
  const icu::UnicodeString& getRelationshipTargetMode(const icu::UnicodeString& id,
                                                      const TSZipFileEntry* source) const;
  const std::vector<TSRelationship>& getRelationships(const TSZipFileEntry* source) const;
  // Empty unless the relationships part of source (null: of the package) could not be read to
  // its end; then it names that part and what went wrong, and the relationships are those read
  // before the fault.
  const std::string& getRelationshipsError(const TSZipFileEntry* source) const;

 private:
  friend class TSZipFileEntry;
  void openArchive(std::unique_ptr<TSZipArchive> archive);
  void indexEntries();
  const TSRelationship* findRelationship(const icu::UnicodeString& id,
                                         const TSZipFileEntry* source) const;

  std::unique_ptr<TSZipArchive> archive_;
  std::vector<std::unique_ptr<TSZipFileEntry>> entries_;
  std::map<icu::UnicodeString, TSZipFileEntry*> byName_;
  std::map<icu::UnicodeString, TSZipFileEntry*> byFoldedName_;
  struct RelationshipsPart {
    std::vector<TSRelationship> relationships;
    std::string error;
  };
  const RelationshipsPart& relationshipsOf(const TSZipFileEntry* source) const;

  mutable std::map<const TSZipFileEntry*, RelationshipsPart> relationships_;
};

}  // namespace Tessera
