/*
 * Walks the tree under root_ without a stack, using only node links and the current position. The
 * public methods repeat single steps until a node fits the mode, and the node getters load missing
 * parts on the way.
 */
#include "tessera/ts_tree_iterator.h"

namespace Tessera {

TSTreeIterator::TSTreeIterator(TSNode* root, int mode) : root_(root), mode_(mode) {}

bool TSTreeIterator::shows(const TSNode* node) const {
  switch (node->getNodeType()) {
    case TSNode::NodeType::Element:
      return (mode_ & kShowElement) != 0;
    case TSNode::NodeType::Text:
      return (mode_ & kShowText) != 0;
    default:
      // Other node types are stepped through but not shown, so a walk rooted at a document starts
      // at its first shown descendant.
      return false;
  }
}

TSNode* TSTreeIterator::stepForward(TSNode* node) const {
  if (TSNode* child = node->getFirstChild()) return child;
  // With no child, climbs to the nearest node that has a next sibling; stopping at the root keeps
  // the walk inside the subtree.
  for (; node != nullptr && node != root_.get(); node = node->getParentNode()) {
    if (TSNode* sibling = node->getNextSibling()) return sibling;
  }
  return nullptr;
}

TSNode* TSTreeIterator::stepBackward(TSNode* node) const {
  if (node == root_.get()) return nullptr;
  TSNode* previous = node->getPreviousSibling();
  if (previous == nullptr) return node->getParentNode();
  // The node just before this one is the deepest last descendant of its previous sibling.
  while (TSNode* last = previous->getLastChild())
    previous = last;
  return previous;
}

TSNode* TSTreeIterator::nextNode() {
  if (!root_) return nullptr;
  TSNode* node = current_ ? stepForward(current_.get()) : root_.get();
  while (node != nullptr && !shows(node))
    node = stepForward(node);
  // After the last node the position stays where it was, so the walk does not start over.
  if (node != nullptr) current_ = node;
  return node;
}

TSNode* TSTreeIterator::previousNode() {
  if (!current_) return nullptr;
  if (current_ == root_) {
    current_.reset();  // the next nextNode() returns the root again
    return nullptr;
  }
  TSNode* node = stepBackward(current_.get());
  while (node != nullptr && node != root_.get() && !shows(node))
    node = stepBackward(node);
  if (node == nullptr) {
    current_.reset();
    return nullptr;
  }
  current_ = node;
  return node;
}

}  // namespace Tessera
