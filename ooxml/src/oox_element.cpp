/*
 * Implements an element node that holds its namespace URI, prefix and local name as given at
 * construction and answers type queries for its own id and the base class's. Attribute lookups
 * written with OXName are turned into TSName lookups, which end in the base class, so both kinds
 * of name reach the same attributes.
 */
#include "packlace/oox_element.h"

namespace OoxCommon {

using Tessera::TSName;
using Tessera::TSValue;

OoxElement::OoxElement(Tessera::TSDocument* document, TSName namespaceUri, TSName prefix,
                       TSName localName)
    : Tessera::TSElement(document),
      namespaceUri(namespaceUri),
      prefix(prefix),
      localName(localName) {}

OoxElement::~OoxElement() = default;

Tessera::TSTypeID OoxElement::getTypeID() const {
  return kTypeID;
}
bool OoxElement::isA(Tessera::TSTypeID id) const {
  return id == kTypeID || TSElement::isA(id);
}
const char* OoxElement::getTypeName() const {
  return "OoxElement";
}

TSName OoxElement::getLocalName() const {
  return localName;
}
TSName OoxElement::getNamespaceUri() const {
  return namespaceUri;
}
TSName OoxElement::getPrefix() const {
  return prefix;
}

TSValue OoxElement::getAttribute(TSName name) const {
  return TSElement::getAttribute(name);
}

TSValue OoxElement::getAttributeNS(TSName namespaceUri, TSName localName) const {
  return TSElement::getAttributeNS(namespaceUri, localName);
}

namespace {
// The return runs OXName's conversion operator, so a number outside the name table yields the
// empty name.
TSName domkitName(OXName name) {
  return name;
}
}  // namespace

TSValue OoxElement::getAttribute(OXName name) const {
  return getAttribute(domkitName(name));
}

TSValue OoxElement::getAttributeNS(OXName namespaceUri, OXName localName) const {
  return getAttributeNS(domkitName(namespaceUri), domkitName(localName));
}

TSValue OoxElement::getAttributeNS(OXName namespaceUri, TSName localName) const {
  return getAttributeNS(domkitName(namespaceUri), localName);
}

}  // namespace OoxCommon
