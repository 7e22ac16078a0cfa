// Element creation and the handler walk over the loaded tree.
#include "packlace/oox_document.h"

namespace OoxCommon {

using Tessera::TSName;
using Tessera::TSNode;

// The entry with an empty local name ends the table for findHandler, so the base document handles
// no element.
const OOX_HANDLERMAP_ENTRY OoxDocument::handlerEntries[] = {{OX_EMPTY, OX_EMPTY, nullptr}};
const OOX_HANDLERMAP OoxDocument::handlerMap = {nullptr, OoxDocument::handlerEntries};

Tessera::TSPtr<Tessera::TSElement> OoxDocument::createElementNS(TSName namespaceUri, TSName prefix,
                                                                TSName localName) {
  OXName ns(namespaceUri);
  // Elements of other namespaces get the base class's type, which nextElement passes over, so no
  // handler sees them.
  if (ns >= 1 && ns <= OX_LAST_OOXML_NAMESPACE) {
    return Tessera::TSPtr<Tessera::TSElement>(
        new OoxElement(this, namespaceUri, prefix, localName));
  }
  return TSDocument::createElementNS(namespaceUri, prefix, localName);
}

void OoxDocument::setParse() {
  iterator.setRoot(getOoxDocumentElement());
  iterator.setCurrentNode(nullptr);
  iterator.setFlag(false);
  iterator.setMode(Tessera::TSTreeIterator::kShowElement | Tessera::TSTreeIterator::kShowText);
}

const OOX_HANDLERMAP* OoxDocument::getHandlerMap() const {
  return &handlerMap;
}

bool OoxDocument::isParseError() {
  return false;
}

void OoxDocument::setAutoRemove(bool remove) {
  autoRemove = remove;
}

// The derived class's table is searched before its base maps and the first match wins, so a
// derived entry overrides an inherited one.
const OOX_HANDLERMAP_ENTRY* OoxDocument::findHandler(OXName namespaceUri, OXName localName) const {
  for (const OOX_HANDLERMAP* map = getHandlerMap(); map != nullptr; map = map->baseMap) {
    if (map->entries == nullptr) continue;
    for (const OOX_HANDLERMAP_ENTRY* entry = map->entries; entry->localName != OX_EMPTY; ++entry) {
      if (entry->namespaceUri == namespaceUri && entry->localName == localName) return entry;
    }
  }
  return nullptr;
}

bool OoxDocument::nextElement() {
  while (TSNode* node = iterator.nextNode()) {
    if (!node->isA(OoxElement::getStaticTypeID())) continue;
    auto* element = static_cast<OoxElement*>(node);
    // Takes away the tree behind the walk; the loop ends when no earlier sibling is left or the
    // next one is the iterator's current node.
    if (autoRemove && !iterator.getFlag()) {
      // The nearest earlier sibling first; the walk is done with all of them.
      while (removeElement(element->getPreviousSibling())) {
      }
    }
    OXName localName(element->getLocalName());
    // A local name missing from the name table is empty here, the same value that ends a handler
    // table, so it can match no entry.
    if (localName.isEmpty()) continue;
    const OOX_HANDLERMAP_ENTRY* entry = findHandler(OXName(element->getNamespaceUri()), localName);
    // A derived entry with a null handler therefore silences the inherited one for that element.
    if (entry == nullptr || entry->handler == nullptr) continue;
    (this->*(entry->handler))(element, iterator.getFlag());
    return true;
  }
  return false;
}

void OoxDocument::parseDocument() {
  while (nextElement()) {
    if (isParseError()) break;
  }
}

void OoxDocument::setNextElement(OoxElement* element, bool flag) {
  iterator.setCurrentNode(element);
  iterator.setFlag(flag);
  // Stepping back makes the next nextNode call arrive at element itself instead of what follows
  // it.
  iterator.previousNode();
}

bool OoxDocument::removeElement(TSNode* node) {
  // The current node stays, because the iterator goes on from it.
  if (node == nullptr || node == iterator.getCurrentNode()) return false;
  TSNode* parent = node->getParentNode();
  if (parent == nullptr) return false;
  parent->removeChild(node);  // the returned reference goes here, and the node with it
  return true;
}

}  // namespace OoxCommon
