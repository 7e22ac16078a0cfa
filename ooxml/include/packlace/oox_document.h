// OoxDocument: a DOM document loaded from one part of an OOXML package. It opens the package,
// answers relationship queries for the part it holds, reads the core and extended properties,
// and walks its elements, calling the handlers that derived document classes declare for them.
//
// A derived reader declares its handlers as data:
//
//   class SheetReader : public OoxDocument {
//     void onCell(OoxElement* cell, bool flag);
//     const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }
//     static const OOX_HANDLERMAP_ENTRY entries[];
//     static const OOX_HANDLERMAP handlerMap;
//   };
//   const OOX_HANDLERMAP_ENTRY SheetReader::entries[] = {
//       {OXNameEnum(25), OXNameEnum(662), oox_handler(&SheetReader::onCell)}, {}};
//   const OOX_HANDLERMAP SheetReader::handlerMap = {&OoxDocument::handlerMap, entries};
#pragma once

#include <istream>
#include <string>

#include <tessera/ts_document.h>
#include <tessera/ts_tree_iterator.h>
#include <tessera/ts_value.h>
#include <tessera/ts_zip_file.h>
#include <unicode/unistr.h>

#include "packlace/oox_element.h"
#include "packlace/ox_name.h"
#include "packlace/packlace_export.h"

namespace OoxCommon {

class OoxDocument;

// A handler: called on the document with the element and the walk's flag.
using OOX_HANDLER = void (OoxDocument::*)(OoxElement* element, bool flag);

// Turns a derived class's handler into the form the maps hold.
template <class Document>
constexpr OOX_HANDLER oox_handler(void (Document::*handler)(OoxElement*, bool)) {
  return static_cast<OOX_HANDLER>(handler);
}

struct OOX_HANDLERMAP_ENTRY {
  OXNameEnum namespaceUri;
  OXNameEnum localName;  // 0 ends the array
  OOX_HANDLER handler;
};

struct OOX_HANDLERMAP {
  const OOX_HANDLERMAP* baseMap;  // the base document class's map; null in OoxDocument's
  const OOX_HANDLERMAP_ENTRY* entries;
};

class PACKLACE_API OoxDocument : public Tessera::TSDocument {
 public:
  static constexpr Tessera::TSTypeID kTypeID = 0x5FB3D666;

  // A package document, which opens and owns a package.
  OoxDocument();
  // A child document sharing the package of parent's package document; it must be destroyed
  // before that document.
  explicit OoxDocument(OoxDocument* parent);
  ~OoxDocument() override;

  static Tessera::TSTypeID getStaticTypeID() { return kTypeID; }
  Tessera::TSTypeID getTypeID() const override;
  bool isA(Tessera::TSTypeID id) const override;
  const char* getTypeName() const override;

  // Open the package and load its main part. Domkit's exceptions (TSZipException,
  // TSXmlException) reach the caller; a refused part's message begins with its name. A package
  // whose main part was refused stays open, so its properties and relationships can still be
  // read. Opening again releases the previous package,
  // which invalidates any child documents of it.
  void open(const icu::UnicodeString& path);
  void open(const char* path);
  void open(std::istream* stream, bool takeOwnership);
  // Loads the part with this name into this document; a missing part leaves it empty. A part
  // that exists but is refused (over a limit, not XML, a DOCTYPE) throws TSXmlException.
  void loadRelationship(const icu::UnicodeString& target);
  // Empty unless loading the part this document holds stopped at a fault (malformed XML, the
  // nesting limit, damaged data); then "part name: what went wrong". The walk ends at such a
  // fault as at the end, so a caller checks this once nextElement returns false.
  std::string getPartError() const;

  OoxDocument* getPackageDocument() const;
  const Tessera::TSZipFile* getPackage() const;
  Tessera::TSZipFileEntry* getFileEntry() const;
  Tessera::TSZipFileEntry* getOfficeDocument() const;
  Tessera::TSZipFileEntry* getCoreDocument() const;
  Tessera::TSZipFileEntry* getAppDocument() const;
  OoxElement* getOoxDocumentElement() const;

  // Relationships of the part this document holds (of the package while it holds none).
  const icu::UnicodeString& getRelationshipFromId(const icu::UnicodeString& id) const;
  const icu::UnicodeString& getRelationshipFromType(const icu::UnicodeString& type) const;
  const icu::UnicodeString& getRelationshipFromName(const icu::UnicodeString& name) const;
  OXName getRelationshipMode(const icu::UnicodeString& id) const;
  // The uncompressed stream of a part (owned by the package), or null.
  std::istream* getRelationshipStream(const icu::UnicodeString& target) const;

  // Property maps of the package, cached on the package document: each property under its local
  // name, and again inside a map stored under its namespace URI.
  const Tessera::TSValue& getCoreProperties() const;
  const Tessera::TSValue& getAppProperties() const;
  // Empty when the last read of that property part read it whole, or found no such part; else
  // "part name: what went wrong", and the map holds only what came before the fault.
  const std::string& getCorePropertiesError() const;
  const std::string& getAppPropertiesError() const;

  // Creates OoxElement nodes for the OOXML namespaces, plain elements for the others.
  Tessera::TSPtr<Tessera::TSElement> createElementNS(Tessera::TSName namespaceUri,
                                                     Tessera::TSName prefix,
                                                     Tessera::TSName localName) override;

  // The walk: nextElement calls the handler of the next element that has one (false at the
  // end); parseDocument walks to the end or until isParseError().
  bool nextElement();
  void parseDocument();
  void setNextElement(OoxElement* element, bool flag);
  void setAutoRemove(bool remove);
  bool removeElement(Tessera::TSNode* node);
  virtual bool isParseError();

 protected:
  void setParse();
  virtual const OOX_HANDLERMAP* getHandlerMap() const;
  static const OOX_HANDLERMAP handlerMap;

 private:
  void loadDocument();
  void loadPart(Tessera::TSZipFileEntry* entry);
  void replacePackage(Tessera::TSZipFile* opened);
  Tessera::TSZipFileEntry* packageRelationshipTarget(OXNameEnum type) const;
  const OOX_HANDLERMAP_ENTRY* findHandler(OXName namespaceUri, OXName localName) const;
  // Returns why the part could not be read whole, or empty.
  static std::string loadProperty(Tessera::TSZipFileEntry* entry, Tessera::TSValue& target);

  static const OOX_HANDLERMAP_ENTRY handlerEntries[];

  Tessera::TSZipFile* package = nullptr;
  Tessera::TSZipFileEntry* fileEntry = nullptr;
  OoxDocument* parentDocument = nullptr;
  Tessera::TSTreeIterator iterator;
  bool autoRemove = true;
  mutable Tessera::TSValue coreProperties;
  mutable Tessera::TSValue appProperties;
  mutable std::string corePropertiesError;
  mutable std::string appPropertiesError;
};

}  // namespace OoxCommon
