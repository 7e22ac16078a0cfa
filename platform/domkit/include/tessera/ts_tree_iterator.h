// Walks a subtree in document order, parsing lazily loaded parts as it goes.
#pragma once

#include "tessera/domkit_export.h"
#include "tessera/ts_node.h"

namespace Tessera {

class DOMKIT_API TSTreeIterator {
 public:
  // Mode bits: which kinds of node nextNode() and previousNode() return.
  static constexpr int kShowElement = 1;
  static constexpr int kShowText = 2;

  TSTreeIterator() = default;
  TSTreeIterator(TSNode* root, int mode);

  void setRoot(TSNode* root) { root_ = root; }
  TSNode* getRoot() const { return root_.get(); }
  void setCurrentNode(TSNode* node) { current_ = node; }
  TSNode* getCurrentNode() const { return current_.get(); }
  // A caller's flag carried along with the position; the iterator does not interpret it.
  void setFlag(bool flag) { flag_ = flag; }
  bool getFlag() const { return flag_; }
  void setMode(int mode) { mode_ = mode; }
  int getMode() const { return mode_; }

  // The next node in document order (the root itself first), or null after the last one.
  TSNode* nextNode();
  // One step back in document order, or null before the root.
  TSNode* previousNode();

 private:
  bool shows(const TSNode* node) const;
  TSNode* stepForward(TSNode* node) const;
  TSNode* stepBackward(TSNode* node) const;

  TSPtr<TSNode> root_;
  TSPtr<TSNode> current_;
  bool flag_ = false;
  int mode_ = kShowElement | kShowText;
};

}  // namespace Tessera
