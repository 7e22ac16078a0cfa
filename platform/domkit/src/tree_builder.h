// Builds a document's tree from the pull reader one event at a time, on demand.
#pragma once

#include <istream>
#include <vector>

#include "tessera/ts_document.h"
#include "xml_event_reader.h"

namespace Tessera {

class TSTreeBuilder {
 public:
  TSTreeBuilder(TSDocument* document, TSNode* parent, std::istream* stream);
  ~TSTreeBuilder();

  // Adds what the next event brings; false once the input is used up or faulty.
  bool step();
  // Marks everything still open as loaded; the tree stays as far as it got.
  void finish();
  bool hasOpenElement() const { return open_.size() > 1; }
  const std::string& fault() const { return reader_.fault(); }

 private:
  void startElement();
  void appendText();
  TSNode* top() const { return open_.back().get(); }

  TSDocument* document_;
  XmlEventReader reader_;
  std::vector<TSPtr<TSNode>> open_;  // the node loaded into, then every open element
  TSNode* outerParent_;
  bool finished_ = false;
};

}  // namespace Tessera
