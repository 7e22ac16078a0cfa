// A pull parser over an XML stream. It never reads the network or any external entity, expands
// no entity, refuses a DOCTYPE and limits nesting; a fault ends the event stream (the parser then
// reports end of document and keeps the message).
#pragma once

#include <istream>
#include <string>

#include <unicode/unistr.h>

#include "tessera/domkit_export.h"
#include "tessera/ts_name.h"
#include "tessera/ts_object.h"

namespace Tessera {

class DOMKIT_API TSXmlParser : public TSObject {
 public:
  enum EventType { START_DOCUMENT = 0, END_DOCUMENT = 1, START_TAG = 2, END_TAG = 3, TEXT = 4 };

  ~TSXmlParser() override;
  TSTypeID getTypeID() const override { return kTSXmlParserTypeID; }
  bool isA(TSTypeID id) const override { return id == kTSXmlParserTypeID || TSObject::isA(id); }
  const char* getTypeName() const override { return "TSXmlParser"; }

  // The stream must stay readable while events are pulled. baseUri and encoding may be empty;
  // a non-empty encoding overrides the one the document declares.
  virtual void setInput(std::istream* stream, const icu::UnicodeString& baseUri,
                        const icu::UnicodeString& encoding) = 0;
  virtual int getEventType() const = 0;
  virtual int next() = 0;
  // 1 for the root element, 2 for its children; an end tag has the depth of its start tag and
  // text the depth of a child of its element.
  virtual int getDepth() const = 0;
  virtual TSName getNamespaceUri() const = 0;
  virtual TSName getLocalName() const = 0;
  virtual TSName getPrefix() const = 0;
  virtual icu::UnicodeString getText() const = 0;
  // Empty unless the events ended at a fault.
  virtual std::string getError() const = 0;
};

class DOMKIT_API TSXmlUtil {
 public:
  static TSPtr<TSXmlParser> createXmlParser();
};

}  // namespace Tessera
