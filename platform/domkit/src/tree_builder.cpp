/*
 * Turns reader events into linked nodes, one event per step. The open_ stack starts with a null
 * placeholder for the node loaded into, so a size of 1 means the outer level, where outerParent_
 * stands in for top(). The loaded_ flags tell the node getters whether more children may come.
 */
#include "tree_builder.h"

namespace Tessera {

TSTreeBuilder::TSTreeBuilder(TSDocument* document, TSNode* parent, std::istream* stream)
    : document_(document), reader_(stream, {}), outerParent_(parent) {
  open_.reserve(XmlEventReader::kMaxDepth + 1);
  // The document itself is never held by a TSPtr: it may live on the caller's stack.
  open_.emplace_back(nullptr);
  parent->loaded_ = false;
}

TSTreeBuilder::~TSTreeBuilder() {
  finish();
}

bool TSTreeBuilder::step() {
  if (finished_) return false;
  switch (reader_.next()) {
    case XmlEventReader::Event::StartElement:
      startElement();
      return true;
    case XmlEventReader::Event::EndElement:
      if (open_.size() > 1) {
        // From here on the getters stop pulling events for this element.
        top()->loaded_ = true;
        open_.pop_back();
      }
      return true;
    case XmlEventReader::Event::Text:
      appendText();
      return true;
    default:
      finish();
      return false;
  }
}

void TSTreeBuilder::startElement() {
  TSPtr<TSElement> element =
      document_->createElementNS(reader_.namespaceUri(), reader_.prefix(), reader_.localName());
  if (!element) {
    element =
        new TSElement(document_, reader_.namespaceUri(), reader_.prefix(), reader_.localName());
  }
  reader_.forEachAttribute([&]() -> TSAttribute& { return element->addAttribute(); });
  element->loaded_ = false;
  // The parent is chosen before the push, after which top() would be the new element itself.
  TSNode* parent = open_.size() == 1 ? outerParent_ : top();
  open_.emplace_back(element);
  parent->linkLastChild(std::move(element));
}

void TSTreeBuilder::appendText() {
  TSNode* parent = open_.size() == 1 ? outerParent_ : top();
  if (open_.size() == 1 && parent == document_) return;  // text outside the root element
  std::string_view text = reader_.utf8Text();
  TSNode* last = parent->lastChild_;
  // Text that arrives in several events, with no element between, joins the existing text node.
  if (last != nullptr && last->getNodeType() == TSNode::NodeType::Text) {
    static_cast<TSText*>(last)->appendUtf8(text);
    return;
  }
  parent->linkLastChild(TSPtr<TSNode>(new TSText(document_, text)));
}

void TSTreeBuilder::finish() {
  if (finished_) return;
  finished_ = true;
  // After a fault or an early stop, elements may still be open; marking them loaded ends the
  // getters' wait for children.
  for (auto& node : open_) {
    if (node) node->loaded_ = true;
  }
  open_.clear();
  outerParent_->loaded_ = true;
}

}  // namespace Tessera
