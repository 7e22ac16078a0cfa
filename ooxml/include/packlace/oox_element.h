// OoxElement: an element of one of the OOXML namespaces, with attribute access by OXName.
#pragma once

#include <tessera/ts_node.h>

#include "packlace/ox_name.h"
#include "packlace/packlace_export.h"

namespace OoxCommon {

// Keeps an element's three names as Domkit names and adds attribute lookups by table number to the
// base class's lookups by Domkit name. The type id supports checked downcasts:
// OoxDocument::getOoxDocumentElement asks isA with getStaticTypeID before it casts.
class PACKLACE_API OoxElement : public Tessera::TSElement {
 public:
  static constexpr Tessera::TSTypeID kTypeID = 0xE9252A77;

  OoxElement(Tessera::TSDocument* document, Tessera::TSName namespaceUri, Tessera::TSName prefix,
             Tessera::TSName localName);
  ~OoxElement() override;

  static Tessera::TSTypeID getStaticTypeID() { return kTypeID; }
  Tessera::TSTypeID getTypeID() const override;
  bool isA(Tessera::TSTypeID id) const override;
  const char* getTypeName() const override;

  Tessera::TSName getLocalName() const override;
  Tessera::TSName getNamespaceUri() const override;
  Tessera::TSName getPrefix() const override;

  Tessera::TSValue getAttribute(Tessera::TSName name) const override;
  Tessera::TSValue getAttributeNS(Tessera::TSName namespaceUri,
                                  Tessera::TSName localName) const override;
  // An OXName also converts to a Domkit name; this exact match keeps such calls from taking the
  // overload above.
  Tessera::TSValue getAttribute(OXName name) const;
  Tessera::TSValue getAttributeNS(OXName namespaceUri, OXName localName) const;
  // For attributes whose local name is outside the table, which an OXName could hold only as the
  // empty name.
  Tessera::TSValue getAttributeNS(OXName namespaceUri, Tessera::TSName localName) const;

 private:
  Tessera::TSName namespaceUri;
  Tessera::TSName prefix;
  Tessera::TSName localName;
};

}  // namespace OoxCommon
