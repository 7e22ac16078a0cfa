/*
 * Implements the tree's nodes, text and elements, whose children may still be waiting in the
 * input. A getter that needs a missing child or sibling pulls parser events through the owner
 * document until the link appears or the parent is marked loaded, so even a const read can grow
 * the tree. A node owns its first child and each child owns its next sibling; the parent, previous
 * and last-child links are plain pointers that every link change must keep in step.
 */
#include <unicode/stringpiece.h>

#include "tessera/ts_document.h"
#include "tessera/ts_node.h"

namespace Tessera {

TSNode::TSNode(TSDocument* ownerDocument) : owner_(ownerDocument) {}

TSNode::~TSNode() {
  removeAllChildren();
}

// Children go one by one, so a long row of siblings never turns into deep recursion; the depth
// of recursion is the depth of the tree, which the loader limits.
void TSNode::removeAllChildren() {
  while (firstChild_) {
    TSPtr<TSNode> child = std::move(firstChild_);
    // The sibling link leaves the child before the child is released; otherwise its destruction
    // would release the next sibling, and so on down the row.
    firstChild_ = std::move(child->next_);
    if (firstChild_) firstChild_->previous_ = nullptr;
    // Someone else may still hold the child, so it must not keep pointers into a tree it has left.
    child->parent_ = nullptr;
    child->previous_ = nullptr;
  }
  lastChild_ = nullptr;
}

// Reads one event for the whole document, which may add a node anywhere, so callers loop and test
// their own link again. False means that no more input will come.
bool TSNode::loadMoreOf(const TSNode*) const {
  return owner_ != nullptr && owner_->loadNextEvent();
}

TSName TSNode::getNodeName() const {
  return TSName();
}
TSName TSNode::getLocalName() const {
  return TSName();
}
TSName TSNode::getNamespaceUri() const {
  return TSName();
}
TSName TSNode::getPrefix() const {
  return TSName();
}

TSNode* TSNode::getFirstChild() const {
  while (!firstChild_ && !loaded_ && loadMoreOf(this)) {
  }
  return firstChild_.get();
}

TSNode* TSNode::getLastChild() const {
  // Only the end of this node settles which child is last, so all of its content is read, whereas
  // getFirstChild() stops at the first child linked.
  while (!loaded_ && loadMoreOf(this)) {
  }
  return lastChild_;
}

TSNode* TSNode::getNextSibling() const {
  // While this element is still open, its own content comes first in the input, so asking for its
  // sibling loads its whole subtree.
  while (!next_ && parent_ != nullptr && !parent_->loaded_ && loadMoreOf(this)) {
  }
  return next_.get();
}

// Returns null and changes nothing when the child is null, already has a parent, or is this node
// or one of its ancestors, which would close a cycle.
TSNode* TSNode::appendChild(const TSPtr<TSNode>& child) {
  if (!child || child->parent_ != nullptr || child.get() == this) return nullptr;
  for (const TSNode* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
    if (ancestor == child.get()) return nullptr;
  }
  return linkLastChild(TSPtr<TSNode>(child));
}

// The reference moves into the link: loading and walking large parts touch every node, and each
// reference count change is an interlocked operation.
TSNode* TSNode::linkLastChild(TSPtr<TSNode>&& child) {
  TSNode* node = child.get();
  node->parent_ = this;
  node->previous_ = lastChild_;
  if (lastChild_ != nullptr) {
    lastChild_->next_ = std::move(child);
  } else {
    firstChild_ = std::move(child);
  }
  lastChild_ = node;
  return node;
}

TSPtr<TSNode> TSNode::removeChild(TSNode* child) {
  if (child == nullptr || child->parent_ != this) return nullptr;
  // The link that held the child becomes the caller's reference.
  TSPtr<TSNode> detached =
      std::move(child->previous_ != nullptr ? child->previous_->next_ : firstChild_);
  // Removing B from A, B, C: detached takes A's next link, following takes B's, C then points back
  // to A, and A's next link receives C.
  TSPtr<TSNode> following = std::move(child->next_);
  if (following) following->previous_ = child->previous_;
  if (lastChild_ == child) lastChild_ = child->previous_;
  if (child->previous_ != nullptr) {
    child->previous_->next_ = std::move(following);
  } else {
    firstChild_ = std::move(following);
  }
  // Cleared last, because the relinking above still reads previous_.
  child->parent_ = nullptr;
  child->previous_ = nullptr;
  return detached;
}

icu::UnicodeString TSNode::getTextContent() const {
  icu::UnicodeString text;
  for (const TSNode* child = getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    text.append(child->getTextContent());
  }
  return text;
}

namespace {
std::string toUtf8(const icu::UnicodeString& text) {
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}
icu::UnicodeString fromUtf8(const std::string& utf8) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
}
}  // namespace

TSText::TSText(TSDocument* ownerDocument, const icu::UnicodeString& text)
    : TSNode(ownerDocument), utf8_(toUtf8(text)) {}
TSText::TSText(TSDocument* ownerDocument, std::string_view utf8)
    : TSNode(ownerDocument), utf8_(utf8) {}
TSText::~TSText() = default;

icu::UnicodeString TSText::getData() const {
  return fromUtf8(utf8_);
}
void TSText::appendData(const icu::UnicodeString& text) {
  // ICU's toUTF8String appends to its argument, so the existing text stays in front.
  text.toUTF8String(utf8_);
}

TSValue TSAttribute::getValue() const {
  // The result is a string value even for empty text, so an attribute set to "" differs from a
  // missing one, for which the lookups return an empty value.
  return TSValue(fromUtf8(utf8Value));
}

TSElement::TSElement(TSDocument* ownerDocument) : TSNode(ownerDocument) {}

TSElement::TSElement(TSDocument* ownerDocument, TSName namespaceUri, TSName prefix,
                     TSName localName)
    : TSNode(ownerDocument), namespaceUri_(namespaceUri), prefix_(prefix), localName_(localName) {}

TSElement::~TSElement() = default;

TSName TSElement::getNodeName() const {
  TSName prefix = getPrefix();
  if (prefix.isEmpty()) return getLocalName();
  // A copy, since the table's own string must not change. Prefix "a" and local name "b" give
  // "a:b", which is interned as a name of its own.
  icu::UnicodeString qualified = TSNameTable::getSharedNameString(prefix);
  qualified.append(u':').append(TSNameTable::getSharedNameString(getLocalName()));
  return TSNameTable::getSharedNameEnum(qualified);
}

TSValue TSElement::getAttribute(TSName name) const {
  for (const TSAttribute& attribute : attributes_) {
    // Only attributes without a namespace match here; the others need getAttributeNS().
    if (attribute.namespaceUri.isEmpty() && attribute.localName == name) {
      return attribute.getValue();
    }
  }
  return {};
}

TSValue TSElement::getAttributeNS(TSName namespaceUri, TSName localName) const {
  for (const TSAttribute& attribute : attributes_) {
    if (attribute.namespaceUri == namespaceUri && attribute.localName == localName) {
      return attribute.getValue();
    }
  }
  return {};
}

void TSElement::setAttributeNS(TSName namespaceUri, TSName prefix, TSName localName,
                               const TSValue& value) {
  for (TSAttribute& attribute : attributes_) {
    if (attribute.namespaceUri == namespaceUri && attribute.localName == localName) {
      attribute.prefix = prefix;
      // Only the text is kept: the integer 5 reads back as the string "5", and an empty or map
      // value as "".
      attribute.utf8Value = toUtf8(value.toString());
      return;
    }
  }
  attributes_.push_back({namespaceUri, prefix, localName, toUtf8(value.toString())});
}

}  // namespace Tessera
