// Core and extended properties: the text of each child of the property part's root, stored by
// local name and again under the element's namespace URI.
#include <algorithm>
#include <iterator>
#include <string>

#include <tessera/ts_xml_parser.h>

#include "packlace/oox_document.h"
#include "part_name.h"

namespace OoxCommon {

using Tessera::TSValue;
using Tessera::TSXmlParser;

namespace {

enum class ValueKind { None, Text, Parsed };

// Extended properties whose text stays text; the others of the extended range are numbers or
// truth values.
constexpr OXNameEnum kTextExtendedProperties[] = {
    OXNameEnum(1443),  // Application
    OXNameEnum(1444),  // AppVersion
    OXNameEnum(1447),  // Company
    OXNameEnum(1450),  // HyperlinkBase
    OXNameEnum(1455),  // Manager
    OXNameEnum(1459),  // PresentationFormat
    OXNameEnum(1463),  // Template
};

ValueKind kindOf(OXName namespaceUri, OXName localName) {
  switch (OXNameEnum(namespaceUri)) {
    case OX_NS_CORE_PROPERTIES:
    case OX_NS_DUBLIN_CORE_ELEMENTS:
    case OX_NS_DUBLIN_CORE_TERMS:
      return ValueKind::Text;
    case OX_NS_EXTENDED_PROPERTIES:
      // The extended names are one run of numbers, so an unlisted number inside it, such as 1448,
      // is parsed, while 1447 is found in the list above and stays text.
      if (localName < OX_FIRST_EXTENDED_PROPERTY || localName > OX_LAST_EXTENDED_PROPERTY) {
        return ValueKind::None;
      }
      return std::find(std::begin(kTextExtendedProperties), std::end(kTextExtendedProperties),
                       OXNameEnum(localName)) != std::end(kTextExtendedProperties)
                 ? ValueKind::Text
                 : ValueKind::Parsed;
    default:
      return ValueKind::None;
  }
}

TSValue valueOf(ValueKind kind, const icu::UnicodeString& text) {
  switch (kind) {
    case ValueKind::Text:
      return TSValue(text);
    case ValueKind::Parsed:
      return TSValue::parse(text);
    default:
      return TSValue();
  }
}

void storeProperty(TSValue& target, OXName namespaceUri, OXName localName, const TSValue& value) {
  Tessera::TSName local = localName, ns = namespaceUri;
  target.setNamedItem(local, value);
  TSValue group = target.getNamedItem(ns);
  group.setNamedItem(local, value);
  target.setNamedItem(ns, group);
}

}  // namespace

// Returns an empty string when the part was read to its end or does not exist, otherwise the part
// name and the fault.
std::string OoxDocument::loadProperty(Tessera::TSZipFileEntry* entry, TSValue& target) {
  if (entry == nullptr) return {};
  std::istream* stream = entry->getUncompressedStream(false);
  if (stream == nullptr) return partName(entry) + ": " + entry->getStreamError();
  Tessera::TSPtr<TSXmlParser> parser = Tessera::TSXmlUtil::createXmlParser();
  parser->setInput(stream, Tessera::TSEmptyString::EMPTY_VALUE,
                   Tessera::TSEmptyString::EMPTY_VALUE);
  icu::UnicodeString buffer;
  while (parser->getEventType() != TSXmlParser::END_DOCUMENT) {
    int event = parser->next();
    // Depth 1 is the root and depth 2 a property, so clearing here drops the white space collected
    // between two properties.
    if (event == TSXmlParser::START_TAG && parser->getDepth() == 2) {
      buffer.remove();
    } else if (event == TSXmlParser::TEXT) {
      // Text is joined at any depth below: a property holding x, then a child holding y, ends as
      // xy.
      buffer.append(parser->getText());
    } else if (event == TSXmlParser::END_TAG && parser->getDepth() == 2 && !buffer.isEmpty()) {
      OXName ns(parser->getNamespaceUri()), local(parser->getLocalName());
      TSValue value = valueOf(kindOf(ns, local), buffer);
      // A namespace missing from the name table has kind None, whose default TSValue is dropped
      // here.
      if (!value.isEmpty()) storeProperty(target, ns, local, value);
    }
  }
  // Asked after the loop, so the properties completed before a fault are already in target.
  std::string fault = parser->getError();
  return fault.empty() ? fault : partName(entry) + ": " + fault;
}

// The map and its error live in the document getPackageDocument returns, so the reference returned
// here lasts no longer than that document.
const TSValue& OoxDocument::getCoreProperties() const {
  OoxDocument* owner = getPackageDocument();
  // Emptiness is the only sign of a part not yet read, so a part that yields nothing is read again
  // on the next call.
  if (owner->coreProperties.isEmpty()) {
    owner->corePropertiesError = loadProperty(getCoreDocument(), owner->coreProperties);
  }
  return owner->coreProperties;
}

const TSValue& OoxDocument::getAppProperties() const {
  OoxDocument* owner = getPackageDocument();
  if (owner->appProperties.isEmpty()) {
    owner->appPropertiesError = loadProperty(getAppDocument(), owner->appProperties);
  }
  return owner->appProperties;
}

const std::string& OoxDocument::getCorePropertiesError() const {
  // The load sets the error, so it has to run before the error is returned.
  getCoreProperties();
  return getPackageDocument()->corePropertiesError;
}

const std::string& OoxDocument::getAppPropertiesError() const {
  getAppProperties();
  return getPackageDocument()->appPropertiesError;
}

}  // namespace OoxCommon
