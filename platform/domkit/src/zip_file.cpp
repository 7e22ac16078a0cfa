/*
 * Opens an OOXML package, finds its parts by name and follows the relationships between them. Each
 * constructor ends in openArchive, which indexes all entries up front and insists on the content
 * types part. Part data is inflated only when a stream is requested, after the declared sizes have
 * passed the limits. Relationships are parsed on the first question about a source part and then
 * answered from a cache, with a null source standing for the package itself. Entries and their
 * streams work on the archive the package owns, so none of them may be used after the package is
 * gone.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include "part_names.h"
#include "tessera/ts_exception.h"
#include "tessera/ts_zip_file.h"
#include "xml_event_reader.h"
#include "zip_archive.h"

namespace Tessera {

namespace {

constexpr char16_t kContentTypesPart[] = u"[Content_Types].xml";
// The main part's relationship type, in its transitional and its strict spelling.
constexpr const char16_t* kOfficeDocumentTypes[] = {
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
    u"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
};
// Also the value given to relationships that state no mode, so later code can compare without a
// special case for a missing one.
const icu::UnicodeString kInternal(u"Internal");

std::string toUtf8(const icu::UnicodeString& text) {
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

// Why an entry of these sizes is not inflated, or empty when it may be.
std::string overLimits(std::uint64_t size, std::uint64_t compressedSize) {
  // The limit itself is still allowed. These are declared sizes, checked before any inflating; the
  // entry's stream then delivers no more than the declared size.
  if (size > TSZipFile::kMaxEntrySize) {
    return "part over the size limit of " + std::to_string(TSZipFile::kMaxEntrySize) +
           " bytes (declares " + std::to_string(size) + ")";
  }
  // A compressed size of 0 is counted as 1 to avoid dividing by zero. The division rounds down:
  // 1099 bytes from 10 give a ratio of 109.
  std::uint64_t ratio = size / std::max<std::uint64_t>(compressedSize, 1);
  // Short, repetitive parts compress very well, so the ratio counts only above the floor.
  if (size > TSZipFile::kRatioCheckFloor && ratio > TSZipFile::kMaxCompressionRatio) {
    return "part over the compression ratio limit of " +
           std::to_string(TSZipFile::kMaxCompressionRatio) + ":1 (declares " +
           std::to_string(size) + " bytes from " + std::to_string(compressedSize) + ")";
  }
  return {};
}

std::vector<char> readAll(std::istream* stream) {
  std::vector<char> bytes;
  char buffer[64 * 1024];
  // The last read usually comes up short and fails, yet its bytes count, hence the gcount() test.
  // With 100000 bytes the first read takes 65536, the second fails with 34464 that are still
  // added, and the third gets 0 and ends the loop.
  while (stream->read(buffer, sizeof buffer) || stream->gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + stream->gcount());
    // Checked after every block, so memory use passes the limit by at most one 64 KB block before
    // the exception.
    if (bytes.size() > TSZipFile::kMaxStreamPackageSize) {
      throw TSZipException("package stream is too large");
    }
  }
  return bytes;
}

}  // namespace

// ---- entries ----

TSZipFileEntry::TSZipFileEntry(TSZipFile* package, std::int64_t index,
                               const icu::UnicodeString& name, std::uint64_t size,
                               std::uint64_t compressedSize)
    : package_(package), index_(index), name_(name), size_(size), compressedSize_(compressedSize) {}

TSZipFileEntry::~TSZipFileEntry() = default;

// Each call gives a new stream that starts at the beginning of the part, or null when
// getStreamError() has a reason. With callerOwns the caller deletes it, and must do so before the
// package goes; otherwise the entry keeps it in streams_.
std::istream* TSZipFileEntry::getUncompressedStream(bool callerOwns) {
  if (!getStreamError().empty()) return nullptr;
  std::unique_ptr<std::istream> stream = package_->archive_->openEntry(index_, size_);
  if (callerOwns) return stream.release();
  streams_.push_back(std::move(stream));
  return streams_.back().get();
}

std::string TSZipFileEntry::getStreamError() const {
  // indexEntries stores -1 for entries libzip cannot read. This test comes first, so such an index
  // never reaches openEntry.
  if (index_ < 0) return "part stored with encryption or a compression method that cannot be read";
  return overLimits(size_, compressedSize_);
}

// ---- the package ----

TSZipFile::TSZipFile(const icu::UnicodeString& path) {
  openArchive(TSZipArchive::openFile(toUtf8(path)));
}

TSZipFile::TSZipFile(const char* path) {
  // Must come before the call below, which would build a std::string from the null pointer.
  if (path == nullptr) throw TSZipException("cannot open package: no path");
  openArchive(TSZipArchive::openFile(path));
}

TSZipFile::TSZipFile(std::istream* stream, bool takeOwnership) {
  // Takes ownership before anything can throw, so an owned stream is deleted on failure too. The
  // whole package is copied into memory, and the stream is not needed after the constructor.
  std::unique_ptr<std::istream> owned(takeOwnership ? stream : nullptr);
  if (stream == nullptr) throw TSZipException("cannot open package: no stream");
  openArchive(TSZipArchive::openBytes(readAll(stream)));
}

TSZipFile::~TSZipFile() {
  entries_.clear();  // streams first, then the archive they read from
}

void TSZipFile::openArchive(std::unique_ptr<TSZipArchive> archive) {
  // Stored first because indexEntries reads from archive_.
  archive_ = std::move(archive);
  indexEntries();
  if (getFileEntry(kContentTypesPart) == nullptr) {
    throw TSZipException("not an OOXML package: \"[Content_Types].xml\" is missing");
  }
}

void TSZipFile::indexEntries() {
  std::int64_t count = archive_->entryCount();
  // A negative count is libzip's error value; testing it first keeps the cast from turning it into
  // a huge number.
  if (count < 0 || std::uint64_t(count) > kMaxEntries) {
    throw TSZipException("package has too many entries");
  }
  for (std::int64_t index = 0; index < count; ++index) {
    TSZipArchive::EntryInfo info = archive_->entryInfo(index);
    // An empty name also means that entryInfo failed, so entries without usable details are left
    // out as well.
    if (info.name.empty() || info.name.back() == '/') continue;  // directories
    icu::UnicodeString name = icu::UnicodeString::fromUTF8(info.name);
    // Names are kept without a leading slash, and getFileEntry strips one the same way:
    // "/word/document.xml" and "word/document.xml" are one part.
    if (name.startsWith(u"/")) name.remove(0, 1);
    if (byName_.count(name) != 0) continue;  // the first of two equal names wins
    // Unreadable entries are indexed all the same, so a caller finds the part and can learn from
    // getStreamError() why it will not open.
    auto entry = std::make_unique<TSZipFileEntry>(this, info.readable ? index : -1, name, info.size,
                                                  info.compressedSize);
    // The maps hold plain pointers. They stay valid when the unique_ptr moves into entries_,
    // because the entry itself does not move.
    byName_.emplace(name, entry.get());
    byFoldedName_.emplace(foldPartName(name), entry.get());
    entries_.push_back(std::move(entry));
  }
}

TSZipFileEntry* TSZipFile::getFileEntry(const icu::UnicodeString& name) const {
  icu::UnicodeString key = name.startsWith(u"/") ? icu::UnicodeString(name, 1) : name;
  if (key.isEmpty()) return nullptr;
  // The exact spelling goes first, so two parts whose folded names are equal can each still be
  // reached by their own name.
  if (auto found = byName_.find(key); found != byName_.end()) return found->second;
  auto folded = byFoldedName_.find(foldPartName(key));
  return folded == byFoldedName_.end() ? nullptr : folded->second;
}

TSZipFileEntry* TSZipFile::getOfficeDocument() const {
  for (const char16_t* type : kOfficeDocumentTypes) {
    const icu::UnicodeString& target = getRelationshipTargetFromType(type, nullptr);
    // The first type with a target decides: if that target names no entry, the result is null and
    // the other spelling is not tried.
    if (!target.isEmpty()) return getFileEntry(target);
  }
  return nullptr;
}

// ---- relationships ----

namespace {

TSRelationship readRelationship(XmlEventReader& reader, const icu::UnicodeString& sourcePart) {
  // The names are looked up once, on the first call, and then reused for every relationship.
  static const TSName kId = TSNameTable::getSharedNameEnum(u"Id");
  static const TSName kType = TSNameTable::getSharedNameEnum(u"Type");
  static const TSName kTarget = TSNameTable::getSharedNameEnum(u"Target");
  static const TSName kTargetMode = TSNameTable::getSharedNameEnum(u"TargetMode");
  TSRelationship relationship;
  std::vector<TSAttribute> attributes;
  // Each attribute is filled in before the next one is added, so growth of the vector cannot
  // invalidate a reference still in use.
  reader.forEachAttribute([&]() -> TSAttribute& { return attributes.emplace_back(); });
  for (const TSAttribute& attribute : attributes) {
    // Unprefixed attributes have no namespace, and only those carry the fields wanted here.
    if (!attribute.namespaceUri.isEmpty()) continue;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(attribute.utf8Value);
    if (attribute.localName == kId) relationship.id = text;
    if (attribute.localName == kType) relationship.type = text;
    if (attribute.localName == kTarget) relationship.target = text;
    if (attribute.localName == kTargetMode) relationship.targetMode = text;
  }
  if (relationship.targetMode.isEmpty()) relationship.targetMode = kInternal;
  // Needs the default set just above. Internal targets become part names, resolved against the
  // source part; with any other mode the target stays as written.
  if (relationship.targetMode == kInternal) {
    relationship.target = resolvePartName(sourcePart, relationship.target);
  }
  return relationship;
}

// A damaged relationships part keeps the relationships read before the fault; the fault is
// returned.
std::string readRelationships(std::istream* stream, const icu::UnicodeString& sourcePart,
                              std::vector<TSRelationship>& relationships) {
  static const TSName kRelationship = TSNameTable::getSharedNameEnum(u"Relationship");
  XmlEventReader reader(stream, {});
  for (auto event = reader.next();
       event != XmlEventReader::Event::End && event != XmlEventReader::Event::Fault;
       event = reader.next()) {
    // Depth 2 means a direct child of the root element, so elements of the same name nested deeper
    // are passed over.
    if (event == XmlEventReader::Event::StartElement && reader.depth() == 2 &&
        reader.localName() == kRelationship) {
      relationships.push_back(readRelationship(reader, sourcePart));
    }
  }
  return reader.fault();
}

}  // namespace

const TSZipFile::RelationshipsPart& TSZipFile::relationshipsOf(const TSZipFileEntry* source) const {
  // The slot is made before reading, so a missing or damaged part is remembered too and not read
  // again. Although the method is const, the first call for a source changes relationships_.
  auto [found, inserted] = relationships_.try_emplace(source);
  RelationshipsPart& read = found->second;
  if (!inserted) return read;
  icu::UnicodeString sourcePart = source != nullptr ? source->getName() : icu::UnicodeString();
  TSZipFileEntry* part = getFileEntry(relationshipsPartName(sourcePart));
  if (part == nullptr) return read;  // a part without relationships
  // This stream is ours and is deleted on return, so nothing of it stays behind in the entry.
  std::unique_ptr<std::istream> stream(part->getUncompressedStream(true));
  std::string fault = stream ? readRelationships(stream.get(), sourcePart, read.relationships)
                             : part->getStreamError();
  // The part's name is put in front because the fault text alone does not say which file it
  // concerns.
  if (!fault.empty()) read.error = toUtf8(part->getName()) + ": " + fault;
  return read;
}

const std::vector<TSRelationship>& TSZipFile::getRelationships(const TSZipFileEntry* source) const {
  return relationshipsOf(source).relationships;
}

const std::string& TSZipFile::getRelationshipsError(const TSZipFileEntry* source) const {
  return relationshipsOf(source).error;
}

// Ids are compared exactly, and the first match wins if an id occurs twice. The pointer leads into
// the cached list.
const TSRelationship* TSZipFile::findRelationship(const icu::UnicodeString& id,
                                                  const TSZipFileEntry* source) const {
  for (const TSRelationship& relationship : getRelationships(source)) {
    if (relationship.id == id) return &relationship;
  }
  return nullptr;
}

const icu::UnicodeString& TSZipFile::getRelationshipTargetFromId(
    const icu::UnicodeString& id, const TSZipFileEntry* source) const {
  const TSRelationship* relationship = findRelationship(id, source);
  // The result is a reference, so the miss case needs a string that outlives the call. An unknown
  // id and an empty target look the same to the caller.
  return relationship != nullptr ? relationship->target : TSEmptyString::EMPTY_VALUE;
}

const icu::UnicodeString& TSZipFile::getRelationshipTargetFromType(
    const icu::UnicodeString& type, const TSZipFileEntry* source) const {
  // Several relationships may share a type; the first in document order is taken.
  for (const TSRelationship& relationship : getRelationships(source)) {
    if (relationship.type == type) return relationship.target;
  }
  return TSEmptyString::EMPTY_VALUE;
}

const icu::UnicodeString& TSZipFile::getRelationshipTargetMode(const icu::UnicodeString& id,
                                                               const TSZipFileEntry* source) const {
  const TSRelationship* relationship = findRelationship(id, source);
  return relationship != nullptr ? relationship->targetMode : TSEmptyString::EMPTY_VALUE;
}

}  // namespace Tessera
