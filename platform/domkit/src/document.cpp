#include "tessera/ts_document.h"
#include "tessera/ts_exception.h"
#include "tree_builder.h"

namespace Tessera {

// A document belongs to whoever created it (often on the stack), not to the references taken on
// it: the extra count keeps a TSPtr that lets go of it from deleting it.
TSDocument::TSDocument() : TSNode(this) {
  addRef();
}

TSDocument::~TSDocument() {
  stopLoading();
  removeAllChildren();
}

TSPtr<TSElement> TSDocument::createElementNS(TSName namespaceUri, TSName prefix, TSName localName) {
  return TSPtr<TSElement>(new TSElement(this, namespaceUri, prefix, localName));
}

void TSDocument::load(std::istream* stream, TSNode* parent) {
  stopLoading();
  loadError_.clear();
  if (parent == nullptr) {
    parent = this;
    removeAllChildren();
  }
  builder_ = std::make_unique<TSTreeBuilder>(this, parent, stream);
  // Read up to the root element, so that a stream that is not XML at all is refused here.
  while (!builder_->hasOpenElement() && builder_->step()) {
  }
  if (builder_->hasOpenElement()) return;
  std::string fault = builder_->fault();
  stopLoading();
  throw TSXmlException(fault.empty() ? "the XML has no root element" : fault);
}

TSElement* TSDocument::getDocumentElement() const {
  // The root is the only child a loaded document keeps; asking for siblings would parse it all.
  TSNode* first = getFirstChild();
  if (first == nullptr || first->getNodeType() != NodeType::Element) return nullptr;
  return static_cast<TSElement*>(first);
}

void TSDocument::loadAll() {
  while (loadNextEvent()) {
  }
}

void TSDocument::clear() {
  stopLoading();
  loadError_.clear();
  removeAllChildren();
}

bool TSDocument::loadNextEvent() {
  if (!builder_) return false;
  if (builder_->step()) return true;
  stopLoading();
  return false;
}

void TSDocument::stopLoading() {
  if (!builder_) return;
  if (loadError_.empty()) loadError_ = builder_->fault();
  builder_.reset();
}

}  // namespace Tessera
