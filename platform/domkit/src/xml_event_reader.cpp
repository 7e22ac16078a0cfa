#include "xml_event_reader.h"

#include <mutex>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <unicode/stringpiece.h>

namespace Tessera {

namespace {

// Loads of external resources are refused while one of our readers is working on this thread;
// other users of libxml2 in the process keep the loader they had.
thread_local int readersWorking = 0;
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

icu::UnicodeString fromUtf8(const xmlChar* text) {
  if (text == nullptr) return {};
  return icu::UnicodeString::fromUTF8(reinterpret_cast<const char*>(text));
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
  reader->fault_ = "line " + std::to_string(error->line) + ": " + message;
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
    if (status < 0) return fail("the XML is not well-formed");
    if (!fault_.empty()) return fail(fault_);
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
      namespaceUri_ = nameOf(xmlTextReaderConstNamespaceUri(reader_));
      prefix_ = nameOf(xmlTextReaderConstPrefix(reader_));
      localName_ = nameOf(xmlTextReaderConstLocalName(reader_));
      depth_ = xmlTextReaderDepth(reader_) + 1;
      return Event::EndElement;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      depth_ = xmlTextReaderDepth(reader_) + 1;
      return Event::Text;
    case XML_READER_TYPE_DOCUMENT_TYPE:
      return fail("a DOCTYPE is not allowed in package XML");
    case XML_READER_TYPE_ENTITY_REFERENCE:
      return fail("entity references are not expanded");
    default:  // comments, processing instructions
      return Event::End;
  }
}

XmlEventReader::Event XmlEventReader::startElement() {
  depth_ = xmlTextReaderDepth(reader_) + 1;
  if (depth_ > kMaxDepth) return fail("elements are nested too deeply");
  namespaceUri_ = nameOf(xmlTextReaderConstNamespaceUri(reader_));
  prefix_ = nameOf(xmlTextReaderConstPrefix(reader_));
  localName_ = nameOf(xmlTextReaderConstLocalName(reader_));
  pendingEnd_ = xmlTextReaderIsEmptyElement(reader_) == 1;
  return Event::StartElement;
}

TSName XmlEventReader::nameOf(const xmlChar* interned) {
  if (interned == nullptr) return TSName();
  auto [found, inserted] = names_.try_emplace(interned);
  if (inserted) {
    found->second = TSNameTable::getSharedNameEnumUtf8(reinterpret_cast<const char*>(interned));
  }
  return found->second;
}

icu::UnicodeString XmlEventReader::text() const {
  return fromUtf8(xmlTextReaderConstValue(reader_));
}

bool XmlEventReader::moveToNextAttribute() {
  while (xmlTextReaderMoveToNextAttribute(reader_) == 1) {
    if (xmlTextReaderIsNamespaceDecl(reader_) != 1) return true;
  }
  xmlTextReaderMoveToElement(reader_);
  return false;
}

void XmlEventReader::readAttribute(TSName& namespaceUri, TSName& prefix, TSName& localName,
                                   TSValue& value) {
  namespaceUri = nameOf(xmlTextReaderConstNamespaceUri(reader_));
  prefix = nameOf(xmlTextReaderConstPrefix(reader_));
  localName = nameOf(xmlTextReaderConstLocalName(reader_));
  value = TSValue(fromUtf8(xmlTextReaderConstValue(reader_)));
}

}  // namespace Tessera
