// OoxDocument: the package, its parts and their relationships.
#include <memory>
#include <string>

#include <tessera/ts_exception.h>

#include "packlace/oox_document.h"
#include "part_name.h"

namespace OoxCommon {

using Tessera::TSZipFile;
using Tessera::TSZipFileEntry;

// Binds a document to a package and to one part of it at a time. The open overloads swap the
// package and load its main part, loadRelationship picks another part by name, and both paths end
// in loadPart. Child documents find the package by climbing to the topmost parent, while each
// document's own fileEntry decides whose relationships its queries answer. A tree may still be
// reading from its package, so the walk is reset and the tree cleared before a package is deleted.
OoxDocument::OoxDocument() {
  iterator.setFlag(true);
  iterator.setMode(Tessera::TSTreeIterator::kShowElement | Tessera::TSTreeIterator::kShowText);
}

// Delegates to set up the iterator; package starts out null, since lookups go through the parent.
OoxDocument::OoxDocument(OoxDocument* parent) : OoxDocument() {
  parentDocument = parent;
}

OoxDocument::~OoxDocument() {
  // The tree may still be loading from a stream of the package: stop before the package goes.
  iterator = Tessera::TSTreeIterator();
  // The base destructor would run only after this body, when the package is already deleted.
  clear();
  delete package;
  parentDocument = nullptr;
}

Tessera::TSTypeID OoxDocument::getTypeID() const {
  return kTypeID;
}
bool OoxDocument::isA(Tessera::TSTypeID id) const {
  return id == kTypeID || TSDocument::isA(id);
}
const char* OoxDocument::getTypeName() const {
  return "OoxDocument";
}

// ---- opening and loading ----

void OoxDocument::open(const icu::UnicodeString& path) {
  // The new package is constructed before replacePackage is entered, so if that throws, the
  // current package and tree stay as they were.
  replacePackage(new TSZipFile(path));
  loadDocument();
}

void OoxDocument::open(const char* path) {
  replacePackage(new TSZipFile(path));
  loadDocument();
}

void OoxDocument::open(std::istream* stream, bool takeOwnership) {
  replacePackage(new TSZipFile(stream, takeOwnership));
  loadDocument();
}

// The old package goes only once the new one has opened; the tree, which may still be reading
// from the old package, and the properties cached from it go with it.
void OoxDocument::replacePackage(TSZipFile* opened) {
  // Deletes the old package when the function returns, after clear() has dropped the tree; null on
  // a first open.
  std::unique_ptr<TSZipFile> previous(package);
  iterator.setRoot(nullptr);
  iterator.setCurrentNode(nullptr);
  clear();
  package = opened;
  fileEntry = nullptr;
  coreProperties = Tessera::TSValue();
  appProperties = Tessera::TSValue();
  corePropertiesError.clear();
  appPropertiesError.clear();
}

void OoxDocument::loadDocument() {
  loadPart(package->getOfficeDocument());
}

void OoxDocument::loadRelationship(const icu::UnicodeString& target) {
  const TSZipFile* zip = getPackage();
  // A null entry is passed on too, so a failed lookup empties the document instead of keeping the
  // earlier part.
  loadPart(zip != nullptr ? zip->getFileEntry(target) : nullptr);
}

void OoxDocument::loadPart(TSZipFileEntry* entry) {
  iterator.setRoot(nullptr);
  iterator.setCurrentNode(nullptr);
  clear();
  // Set before anything can throw, so relationship queries still refer to this part after it has
  // been refused.
  fileEntry = entry;
  // With no entry the document stays empty, and relationship queries are then made for the package
  // itself.
  if (fileEntry == nullptr) return;
  std::string name = partName(fileEntry);
  std::istream* stream = fileEntry->getUncompressedStream(false);
  if (stream == nullptr) throw Tessera::TSXmlException(name + ": " + fileEntry->getStreamError());
  try {
    load(stream, nullptr);
  } catch (const Tessera::TSXmlException& refused) {
    // Puts the part name in front of the message; exceptions of other types pass through
    // unchanged.
    throw Tessera::TSXmlException(name + ": " + refused.what());
  }
  // Reached only when load() returned normally; after a refusal the iterator keeps its null root.
  setParse();
}

std::string OoxDocument::getPartError() const {
  if (fileEntry == nullptr || getLoadError().empty()) return {};
  return partName(fileEntry) + ": " + getLoadError();
}

// ---- package and parts ----

OoxDocument* OoxDocument::getPackageDocument() const {
  const OoxDocument* document = this;
  // Climbs through any number of levels, so a child of a child reaches the same package.
  while (document->parentDocument != nullptr)
    document = document->parentDocument;
  return const_cast<OoxDocument*>(document);
}

const TSZipFile* OoxDocument::getPackage() const {
  return getPackageDocument()->package;
}

TSZipFileEntry* OoxDocument::getFileEntry() const {
  return fileEntry;
}

TSZipFileEntry* OoxDocument::getOfficeDocument() const {
  const TSZipFile* zip = getPackage();
  return zip != nullptr ? zip->getOfficeDocument() : nullptr;
}

TSZipFileEntry* OoxDocument::packageRelationshipTarget(OXNameEnum type) const {
  const TSZipFile* zip = getPackage();
  if (zip == nullptr) return nullptr;
  // Null in place of a part asks for the package's own relationships, whichever part this document
  // holds.
  icu::UnicodeString target = zip->getRelationshipTargetFromType(OXName(type).toString(), nullptr);
  return zip->getFileEntry(target);
}

TSZipFileEntry* OoxDocument::getCoreDocument() const {
  return packageRelationshipTarget(OX_REL_CORE_PROPERTIES);
}

TSZipFileEntry* OoxDocument::getAppDocument() const {
  return packageRelationshipTarget(OX_REL_EXTENDED_PROPERTIES);
}

OoxElement* OoxDocument::getOoxDocumentElement() const {
  Tessera::TSElement* root = getDocumentElement();
  // createElementNS makes plain elements for foreign namespaces, so the root's type is checked
  // before the cast.
  if (root == nullptr || !root->isA(OoxElement::getStaticTypeID())) return nullptr;
  return static_cast<OoxElement*>(root);
}

// ---- relationships ----

const icu::UnicodeString& OoxDocument::getRelationshipFromId(const icu::UnicodeString& id) const {
  const TSZipFile* zip = getPackage();
  // The result is a reference, so it needs a string that outlives the call.
  if (zip == nullptr) return Tessera::TSEmptyString::EMPTY_VALUE;
  return zip->getRelationshipTargetFromId(id, fileEntry);
}

const icu::UnicodeString& OoxDocument::getRelationshipFromType(
    const icu::UnicodeString& type) const {
  const TSZipFile* zip = getPackage();
  if (zip == nullptr) return Tessera::TSEmptyString::EMPTY_VALUE;
  return zip->getRelationshipTargetFromType(type, fileEntry);
}

const icu::UnicodeString& OoxDocument::getRelationshipFromName(
    const icu::UnicodeString& name) const {
  // Copied because append changes the string in place and toString() refers to the shared table
  // entry; the name "image" gives the prefix followed by "image".
  icu::UnicodeString type = OXName(OX_REL_PREFIX).toString();
  return getRelationshipFromType(type.append(name));
}

OXName OoxDocument::getRelationshipMode(const icu::UnicodeString& id) const {
  const TSZipFile* zip = getPackage();
  if (zip == nullptr) return OXName();
  // A mode that is not in the name table comes back as the empty name.
  return OXName(zip->getRelationshipTargetMode(id, fileEntry));
}

std::istream* OoxDocument::getRelationshipStream(const icu::UnicodeString& target) const {
  const TSZipFile* zip = getPackage();
  TSZipFileEntry* entry = zip != nullptr ? zip->getFileEntry(target) : nullptr;
  return entry != nullptr ? entry->getUncompressedStream(false) : nullptr;
}

}  // namespace OoxCommon
