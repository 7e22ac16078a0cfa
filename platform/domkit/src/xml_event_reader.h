// The one place where Domkit meets libxml2: a pull reader over a std::istream with every risky
// feature switched off. No network, no external entity or DTD is ever loaded, no entity is
// expanded, a DOCTYPE is refused outright (package XML never carries one) and nesting is limited.
#pragma once

#include <istream>
#include <string>
#include <unordered_map>

#include <unicode/unistr.h>

#include "tessera/ts_name.h"
#include "tessera/ts_value.h"

struct _xmlTextReader;
struct _xmlError;

namespace Tessera {

class XmlEventReader {
 public:
  enum class Event { StartElement, EndElement, Text, End, Fault };
  static constexpr int kMaxDepth = 256;

  // encoding, when not empty, overrides the encoding the document declares.
  XmlEventReader(std::istream* stream, const std::string& encoding);
  ~XmlEventReader();
  XmlEventReader(const XmlEventReader&) = delete;
  XmlEventReader& operator=(const XmlEventReader&) = delete;

  // The next event; End and Fault repeat once reached.
  Event next();

  // Of the current event: element depth (1 for the root), names of a start or end tag, text of a
  // text event, and the attributes of a start tag (namespace declarations left out).
  int depth() const { return depth_; }
  TSName namespaceUri() const { return namespaceUri_; }
  TSName prefix() const { return prefix_; }
  TSName localName() const { return localName_; }
  icu::UnicodeString text() const;
  template <class Visit>
  void forEachAttribute(Visit&& visit);

  const std::string& fault() const { return fault_; }

 private:
  Event readNode();
  Event startElement();
  Event fail(const std::string& message);
  TSName nameOf(const unsigned char* interned);
  bool moveToNextAttribute();
  void readAttribute(TSName& namespaceUri, TSName& prefix, TSName& localName, TSValue& value);
  static void onError(void* self, ::_xmlError* error);
  static int readInput(void* self, char* buffer, int length);

  _xmlTextReader* reader_ = nullptr;
  std::istream* stream_;
  bool inputExhausted_ = false;
  bool pendingEnd_ = false;  // an empty element's start was reported; its end comes next
  bool finished_ = false;
  Event finalEvent_ = Event::End;
  int depth_ = 0;
  TSName namespaceUri_, prefix_, localName_;
  std::string fault_;
  // libxml2 interns names in the reader's dictionary, so a name's address identifies it for the
  // reader's lifetime: each distinct name is converted and interned once.
  std::unordered_map<const unsigned char*, TSName> names_;
};

template <class Visit>
void XmlEventReader::forEachAttribute(Visit&& visit) {
  TSName namespaceUri, prefix, localName;
  TSValue value;
  while (moveToNextAttribute()) {
    readAttribute(namespaceUri, prefix, localName, value);
    if (!localName.isEmpty()) visit(namespaceUri, prefix, localName, value);
  }
}

}  // namespace Tessera
