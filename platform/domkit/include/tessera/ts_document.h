// A DOM document loaded from an XML stream. Loading is lazy: load() reads up to the root element
// and the rest is parsed from the pull parser as the tree is walked, so a caller that detaches
// what it has finished with keeps only the part of the tree it is looking at in memory.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "tessera/domkit_export.h"
#include "tessera/ts_node.h"

namespace Tessera {

class TSTreeBuilder;

class DOMKIT_API TSDocument : public TSNode {
 public:
  TSDocument();
  ~TSDocument() override;

  TSTypeID getTypeID() const override { return kTSDocumentTypeID; }
  bool isA(TSTypeID id) const override {
    return id == kTSDocumentTypeID || id == kTSParentNodeTypeID || TSNode::isA(id);
  }
  const char* getTypeName() const override { return "TSDocument"; }
  NodeType getNodeType() const override { return NodeType::Document; }

  // Creates every element while loading; derived documents return their own element classes.
  virtual TSPtr<TSElement> createElementNS(TSName namespaceUri, TSName prefix, TSName localName);

  // Loads XML from the stream under parent (null: the document itself, replacing what it held).
  // The stream must stay readable while the tree is walked. Throws TSXmlException when the XML
  // is refused before its root element; a fault found later ends the tree there and is kept in
  // getLoadError().
  void load(std::istream* stream, TSNode* parent);

  virtual TSElement* getDocumentElement() const;

  // Parses the rest of the document now.
  void loadAll();
  // Stops loading and drops the whole tree; the stream given to load() is no longer read.
  void clear();
  // Empty unless loading stopped at a fault.
  const std::string& getLoadError() const { return loadError_; }

 private:
  friend class TSNode;
  bool loadNextEvent();
  void stopLoading();

  std::unique_ptr<TSTreeBuilder> builder_;
  std::string loadError_;
};

}  // namespace Tessera
