// The one place where Domkit meets libxml2: a pull reader over a std::istream with every risky
// feature switched off. No network, no external entity or DTD is ever loaded, no entity is
// expanded, a DOCTYPE is refused outright (package XML never carries one) and nesting is limited.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

#include "tessera/ts_name.h"
#include "tessera/ts_node.h"
#include "tessera/ts_value.h"

struct _xmlTextReader;
struct _xmlError;
struct _xmlAttr;
struct _xmlDoc;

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
  std::string_view utf8Text() const;
  // place() returns the TSAttribute to fill for the next attribute.
  template <class Place>
  void forEachAttribute(Place&& place) {
    for (const _xmlAttr* attribute = firstAttribute(); attribute != nullptr;
         attribute = nextAttribute(attribute)) {
      readAttribute(attribute, place());
    }
  }

  // Why the events ended at Fault: "malformed XML at line N: ...", the nesting limit, a refused
  // DOCTYPE or entity reference, or damaged input.
  const std::string& fault() const { return fault_; }

 private:
  Event readNode();
  Event startElement();
  Event fail(const std::string& message);
  static std::string nestingFault(const std::string& line);
  void readNames();
  TSName nameOf(const unsigned char* text, const _xmlDoc* document);
  const _xmlAttr* firstAttribute() const;
  static const _xmlAttr* nextAttribute(const _xmlAttr* attribute);
  void readAttribute(const _xmlAttr* attribute, TSAttribute& result);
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
  // Names are read straight from libxml2's nodes and remembered by address in a small
  // direct-mapped cache, so each distinct name is converted and interned about once. An address
  // can be reused for another string once libxml2 frees a node, so a hit also compares the text.
  struct NameSlot {
    const unsigned char* key = nullptr;
    std::string text;
    TSName name;
    bool inDictionary = false;
  };
  static constexpr std::size_t kNameSlots = 256;  // the top 8 bits of the address hash
  std::vector<NameSlot> nameSlots_ = std::vector<NameSlot>(kNameSlots);
};

}  // namespace Tessera
