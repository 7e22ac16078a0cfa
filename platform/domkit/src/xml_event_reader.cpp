#include "xml_event_reader.h"

#include <cstdint>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <unicode/stringpiece.h>

namespace Tessera {

namespace {

// Loads of external resources are refused while one of our readers is working on this thread;
// other users of libxml2 in the process keep the loader they had.
// Initial-exec: the counter changes on every event, and the general model costs a call each time.
thread_local int readersWorking __attribute__((tls_model("initial-exec"))) = 0;
xmlExternalEntityLoader previousLoader = nullptr;

xmlParserInputPtr refuseWhileReading(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (readersWorking > 0 || previousLoader == nullptr) return nullptr;
  return previousLoader(url, id, context);
}

void initialiseLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    previousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(refuseWhileReading);
  });
}

struct WorkingGuard {
  WorkingGuard() { ++readersWorking; }
  ~WorkingGuard() { --readersWorking; }
};

// Only what plain well-formed parsing needs: no entity substitution (XML_PARSE_NOENT), no DTD
// loading or default attributes, no XInclude, no relaxed size limits (XML_PARSE_HUGE).
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING;

// Most text in package XML is ASCII: widen it directly and leave the rest to ICU.
icu::UnicodeString fromUtf8(const xmlChar* text) {
  if (text == nullptr) return {};
  std::size_t length = 0;
  while (text[length] != 0 && text[length] < 0x80)
    ++length;
  if (text[length] != 0 || length > 0x7FFFFFFF) {
    return icu::UnicodeString::fromUTF8(reinterpret_cast<const char*>(text));
  }
  icu::UnicodeString wide;
  char16_t* buffer = wide.getBuffer(int32_t(length));
  if (buffer == nullptr) return {};
  for (std::size_t i = 0; i < length; ++i)
    buffer[i] = text[i];
  wide.releaseBuffer(int32_t(length));
  return wide;
}

}  // namespace

XmlEventReader::XmlEventReader(std::istream* stream, const std::string& encoding)
    : stream_(stream) {
  initialiseLibxml();
  if (stream_ == nullptr) {
    fail("no input stream");
    return;
  }
  WorkingGuard working;
  reader_ = xmlReaderForIO(readInput, nullptr, this, nullptr,
                           encoding.empty() ? nullptr : encoding.c_str(), kParseOptions);
  if (reader_ == nullptr) {
    fail("the XML reader could not be created");
    return;
  }
  xmlTextReaderSetStructuredErrorHandler(reader_, onError, this);
}

XmlEventReader::~XmlEventReader() {
  if (reader_ != nullptr) xmlFreeTextReader(reader_);
}

int XmlEventReader::readInput(void* self, char* buffer, int length) {
  auto* reader = static_cast<XmlEventReader*>(self);
  // Once the stream has ended it is never touched again: its owner may have let it go.
  if (reader->inputExhausted_) return 0;
  reader->stream_->read(buffer, length);
  std::streamsize count = reader->stream_->gcount();
  if (reader->stream_->bad()) {
    // Said before libxml2 reports the input error, so the cause is what the caller reads.
    if (reader->fault_.empty()) reader->fault_ = "the data is damaged or cut short";
    reader->inputExhausted_ = true;
    return -1;
  }
  if (count == 0) reader->inputExhausted_ = true;
  return int(count);
}

void XmlEventReader::onError(void* self, xmlErrorPtr error) {
  auto* reader = static_cast<XmlEventReader*>(self);
  if (error == nullptr || error->level < XML_ERR_ERROR || !reader->fault_.empty()) return;
  std::string message = error->message != nullptr ? error->message : "XML error";
  while (!message.empty() && message.back() == '\n')
    message.pop_back();
  std::string line = std::to_string(error->line);
  // libxml2 keeps the same nesting limit as ours and, reading ahead, meets it first.
  if (message.rfind("Excessive depth", 0) == 0) {
    reader->fault_ = nestingFault(line);
    return;
  }
  reader->fault_ = "malformed XML at line " + line + ": " + message;
}

std::string XmlEventReader::nestingFault(const std::string& line) {
  return "nesting limit: elements nested deeper than " + std::to_string(kMaxDepth) +
         " levels at line " + line;
}

XmlEventReader::Event XmlEventReader::fail(const std::string& message) {
  if (fault_.empty()) fault_ = message;
  finished_ = true;
  finalEvent_ = Event::Fault;
  return Event::Fault;
}

XmlEventReader::Event XmlEventReader::next() {
  if (finished_) return finalEvent_;
  if (pendingEnd_) {
    pendingEnd_ = false;
    return Event::EndElement;
  }
  WorkingGuard working;
  for (;;) {
    int status = xmlTextReaderRead(reader_);
    // The reader parses ahead of the node it reports, so an error it has already met is only
    // acted on once the nodes before it have been delivered.
    if (status < 0) return fail(fault_.empty() ? "the XML is not well-formed" : fault_);
    if (status == 0) {
      finished_ = true;
      return finalEvent_ = Event::End;
    }
    if (auto event = readNode(); event != Event::End) return event;
  }
}

// Turns the reader's current node into an event; End means "nothing to report, read on".
XmlEventReader::Event XmlEventReader::readNode() {
  switch (xmlTextReaderNodeType(reader_)) {
    case XML_READER_TYPE_ELEMENT:
      return startElement();
    case XML_READER_TYPE_END_ELEMENT:
      readNames();
      depth_ = xmlTextReaderDepth(reader_) + 1;
      return Event::EndElement;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      depth_ = xmlTextReaderDepth(reader_) + 1;
      return Event::Text;
    case XML_READER_TYPE_DOCUMENT_TYPE:
      return fail("DOCTYPE refused: package XML never carries one");
    case XML_READER_TYPE_ENTITY_REFERENCE:
      return fail("entity reference refused: entities are not expanded");
    default:  // comments, processing instructions
      return Event::End;
  }
}

XmlEventReader::Event XmlEventReader::startElement() {
  depth_ = xmlTextReaderDepth(reader_) + 1;
  if (depth_ > kMaxDepth) {
    return fail(nestingFault(std::to_string(xmlGetLineNo(xmlTextReaderCurrentNode(reader_)))));
  }
  readNames();
  pendingEnd_ = xmlTextReaderIsEmptyElement(reader_) == 1;
  return Event::StartElement;
}

void XmlEventReader::readNames() {
  xmlNodePtr node = xmlTextReaderCurrentNode(reader_);
  if (node == nullptr) {
    namespaceUri_ = prefix_ = localName_ = TSName();
    return;
  }
  namespaceUri_ = nameOf(node->ns != nullptr ? node->ns->href : nullptr, node->doc);
  prefix_ = nameOf(node->ns != nullptr ? node->ns->prefix : nullptr, node->doc);
  localName_ = nameOf(node->name, node->doc);
}

TSName XmlEventReader::nameOf(const xmlChar* text, const _xmlDoc* document) {
  if (text == nullptr) return TSName();
  // Names sit a few bytes apart in libxml2's dictionary: spread neighbours over the slots.
  std::uint64_t address = reinterpret_cast<std::uintptr_t>(text);
  NameSlot& slot = nameSlots_[(address * 0x9E3779B97F4A7C15ull) >> 56];
  const char* chars = reinterpret_cast<const char*>(text);
  if (slot.key == text && (slot.inDictionary || slot.text == chars)) return slot.name;
  slot.key = text;
  slot.text = chars;
  // Dictionary strings live as long as the reader, so their address alone identifies them.
  slot.inDictionary =
      document != nullptr && document->dict != nullptr && xmlDictOwns(document->dict, text) == 1;
  slot.name = TSNameTable::getSharedNameEnumUtf8(slot.text);
  return slot.name;
}

icu::UnicodeString XmlEventReader::text() const {
  return fromUtf8(xmlTextReaderConstValue(reader_));
}

std::string_view XmlEventReader::utf8Text() const {
  const xmlChar* text = xmlTextReaderConstValue(reader_);
  return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text))
                         : std::string_view();
}

const _xmlAttr* XmlEventReader::firstAttribute() const {
  xmlNodePtr node = xmlTextReaderCurrentNode(reader_);
  return node != nullptr && node->type == XML_ELEMENT_NODE ? node->properties : nullptr;
}

const _xmlAttr* XmlEventReader::nextAttribute(const _xmlAttr* attribute) {
  return attribute->next;
}

void XmlEventReader::readAttribute(const _xmlAttr* attribute, TSAttribute& result) {
  result.namespaceUri =
      nameOf(attribute->ns != nullptr ? attribute->ns->href : nullptr, attribute->doc);
  result.prefix =
      nameOf(attribute->ns != nullptr ? attribute->ns->prefix : nullptr, attribute->doc);
  result.localName = nameOf(attribute->name, attribute->doc);
  const xmlNode* value = attribute->children;
  if (value == nullptr) {
    result.utf8Value.clear();
  } else if (value->next == nullptr && value->type == XML_TEXT_NODE) {
    result.utf8Value.assign(
        value->content != nullptr ? reinterpret_cast<const char*>(value->content) : "");
  } else {  // several pieces: let libxml2 join them
    xmlChar* joined = xmlNodeListGetString(attribute->doc, value, 1);
    result.utf8Value.assign(joined != nullptr ? reinterpret_cast<const char*>(joined) : "");
    xmlFree(joined);
  }
}

}  // namespace Tessera
