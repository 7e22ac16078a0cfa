// TSXmlParser over the shared event reader.
#include <memory>
#include <string>

#include "tessera/ts_xml_parser.h"
#include "xml_event_reader.h"

namespace Tessera {

TSXmlParser::~TSXmlParser() = default;

namespace {

std::string toUtf8(const icu::UnicodeString& text) {
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

// Holds only the last event type; depth, names, text and error are asked of the reader each time,
// so they describe the event that next() returned last.
class PullParser final : public TSXmlParser {
 public:
  // A second call replaces the reader, and with it the old depth, names and error. The stream is
  // borrowed, so the caller keeps it alive while parsing. A null stream is not refused here: the
  // reader records a fault and the first next() gives END_DOCUMENT.
  void setInput(std::istream* stream, const icu::UnicodeString&,
                const icu::UnicodeString& encoding) override {
    reader_ = std::make_unique<XmlEventReader>(stream, toUtf8(encoding));
    eventType_ = START_DOCUMENT;
  }

  int getEventType() const override { return eventType_; }

  int next() override {
    if (!reader_) return eventType_ = END_DOCUMENT;
    switch (reader_->next()) {
      case XmlEventReader::Event::StartElement:
        return eventType_ = START_TAG;
      case XmlEventReader::Event::EndElement:
        return eventType_ = END_TAG;
      case XmlEventReader::Event::Text:
        return eventType_ = TEXT;
      // End and Fault both land here, so a caller must check getError() after END_DOCUMENT to tell
      // a complete document from one that broke off.
      default:
        return eventType_ = END_DOCUMENT;
    }
  }

  int getDepth() const override { return reader_ ? reader_->depth() : 0; }
  TSName getNamespaceUri() const override { return reader_ ? reader_->namespaceUri() : TSName(); }
  TSName getLocalName() const override { return reader_ ? reader_->localName() : TSName(); }
  TSName getPrefix() const override { return reader_ ? reader_->prefix() : TSName(); }
  icu::UnicodeString getText() const override {
    // Outside a TEXT event the reader's current node is a tag or nothing, so the answer is an
    // empty string.
    return reader_ && eventType_ == TEXT ? reader_->text() : icu::UnicodeString();
  }
  std::string getError() const override { return reader_ ? reader_->fault() : std::string(); }

 private:
  std::unique_ptr<XmlEventReader> reader_;
  int eventType_ = START_DOCUMENT;
};

}  // namespace

TSPtr<TSXmlParser> TSXmlUtil::createXmlParser() {
  return TSPtr<TSXmlParser>(new PullParser);
}

}  // namespace Tessera
