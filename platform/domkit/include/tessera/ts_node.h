// DOM nodes: the tree that a TSDocument loads. A parent holds a reference to each child; the
// links up and to the previous sibling are plain pointers. Children of a node that is still being
// loaded are parsed on demand when the tree is walked (see TSDocument).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

#include "tessera/domkit_export.h"
#include "tessera/ts_name.h"
#include "tessera/ts_object.h"
#include "tessera/ts_value.h"

namespace Tessera {

class TSDocument;

class DOMKIT_API TSNode : public TSObject {
 public:
  enum class NodeType { Element = 1, Text = 3, Document = 9 };

  explicit TSNode(TSDocument* ownerDocument);
  ~TSNode() override;

  TSTypeID getTypeID() const override { return kTSNodeTypeID; }
  bool isA(TSTypeID id) const override { return id == kTSNodeTypeID || TSObject::isA(id); }
  const char* getTypeName() const override { return "TSNode"; }

  virtual NodeType getNodeType() const = 0;
  virtual TSName getNodeName() const;
  virtual TSName getLocalName() const;
  virtual TSName getNamespaceUri() const;
  virtual TSName getPrefix() const;

  virtual TSNode* getParentNode() const { return parent_; }
  // Child and sibling links parse more of the document when they reach what is not loaded yet.
  virtual TSNode* getFirstChild() const;
  virtual TSNode* getLastChild() const;
  virtual TSNode* getNextSibling() const;
  virtual TSNode* getPreviousSibling() const { return previous_; }

  // Appends a node that has no parent; returns it, or null when it already has a parent or is an
  // ancestor of this node.
  virtual TSNode* appendChild(const TSPtr<TSNode>& child);
  // Detaches a child; the result holds the detached node (null when it is not a child of this).
  virtual TSPtr<TSNode> removeChild(TSNode* child);

  // The concatenated text below this node (loads the whole subtree).
  virtual icu::UnicodeString getTextContent() const;

  TSDocument* getOwnerDocument() const { return owner_; }
  // False while the loader has not yet reached this node's end.
  bool isLoaded() const { return loaded_; }

 protected:
  void removeAllChildren();

 private:
  friend class TSDocument;
  friend class TSTreeBuilder;
  bool loadMoreOf(const TSNode* waiting) const;
  TSNode* linkLastChild(TSPtr<TSNode>&& child);

  TSDocument* owner_;
  TSNode* parent_ = nullptr;
  TSNode* previous_ = nullptr;
  TSPtr<TSNode> next_;
  TSPtr<TSNode> firstChild_;
  TSNode* lastChild_ = nullptr;
  bool loaded_ = true;
};

// Text is kept as the parser delivers it (UTF-8) and widened when asked for: most text of a large
// part is walked past and never read.
class DOMKIT_API TSText : public TSNode {
 public:
  TSText(TSDocument* ownerDocument, const icu::UnicodeString& text);
  TSText(TSDocument* ownerDocument, std::string_view utf8);
  ~TSText() override;

  TSTypeID getTypeID() const override { return kTSTextTypeID; }
  bool isA(TSTypeID id) const override { return id == kTSTextTypeID || TSNode::isA(id); }
  const char* getTypeName() const override { return "TSText"; }

  NodeType getNodeType() const override { return NodeType::Text; }
  icu::UnicodeString getTextContent() const override { return getData(); }
  icu::UnicodeString getData() const;
  void appendData(const icu::UnicodeString& text);
  void appendUtf8(std::string_view utf8) { utf8_.append(utf8); }

 private:
  std::string utf8_;
};

// An attribute's value is text; it is kept in UTF-8 for the same reason as TSText's.
struct DOMKIT_API TSAttribute {
  TSName namespaceUri;
  TSName prefix;
  TSName localName;
  std::string utf8Value;

  TSValue getValue() const;  // a string value
};

class DOMKIT_API TSElement : public TSNode {
 public:
  // An element that keeps no names of its own: derived classes answer the name getters.
  explicit TSElement(TSDocument* ownerDocument);
  TSElement(TSDocument* ownerDocument, TSName namespaceUri, TSName prefix, TSName localName);
  ~TSElement() override;

  TSTypeID getTypeID() const override { return kTSElementTypeID; }
  bool isA(TSTypeID id) const override {
    return id == kTSElementTypeID || id == kTSParentNodeTypeID || TSNode::isA(id);
  }
  const char* getTypeName() const override { return "TSElement"; }

  NodeType getNodeType() const override { return NodeType::Element; }
  TSName getNodeName() const override;  // prefix:localName, or the local name alone
  TSName getLocalName() const override { return localName_; }
  TSName getNamespaceUri() const override { return namespaceUri_; }
  TSName getPrefix() const override { return prefix_; }

  // The value of the attribute without a namespace that has this local name, or an empty value.
  virtual TSValue getAttribute(TSName name) const;
  // The value of the attribute with this namespace and local name, or an empty value.
  virtual TSValue getAttributeNS(TSName namespaceUri, TSName localName) const;
  // Adds the attribute, or replaces the value of the one with the same namespace and local name.
  void setAttributeNS(TSName namespaceUri, TSName prefix, TSName localName, const TSValue& value);
  // A new, empty attribute for the loader to fill: names read from XML are already unique.
  TSAttribute& addAttribute() {
    if (attributes_.empty()) attributes_.reserve(4);  // one allocation for most elements
    return attributes_.emplace_back();
  }
  const std::vector<TSAttribute>& getAttributes() const { return attributes_; }

 private:
  TSName namespaceUri_;
  TSName prefix_;
  TSName localName_;
  std::vector<TSAttribute> attributes_;
};

}  // namespace Tessera
