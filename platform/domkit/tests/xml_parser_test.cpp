/*
 * Feeds short XML strings to the pull parser and checks what comes out. Each next() moves the
 * parser to one event, and the getters describe the event it stands on. The helper events()
 * flattens a whole run into strings that can be compared in one step. A fault ends the events just
 * as a normal end does, so getError() is what tells the two apart.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tessera/ts_xml_parser.h"

using namespace Tessera;

namespace {

std::string nameOf(TSName name) {
  std::string text;
  TSNameTable::getSharedNameString(name).toUTF8String(text);
  return text;
}

// Every event as "type:depth:name-or-text", and the parser's error at the end.
std::vector<std::string> events(const std::string& xml, std::string* error = nullptr) {
  std::istringstream stream(xml);
  TSPtr<TSXmlParser> parser = TSXmlUtil::createXmlParser();
  parser->setInput(&stream, TSEmptyString::EMPTY_VALUE, TSEmptyString::EMPTY_VALUE);
  std::vector<std::string> seen;
  // The parser already stands on this event before the first next(), so it does not appear in the
  // list.
  EXPECT_EQ(parser->getEventType(), TSXmlParser::START_DOCUMENT);
  while (parser->next() != TSXmlParser::END_DOCUMENT) {
    std::string detail;
    if (parser->getEventType() == TSXmlParser::TEXT) {
      parser->getText().toUTF8String(detail);
    } else {
      // An end tag still carries its name, so it can be listed the same way as a start tag.
      detail = nameOf(parser->getLocalName());
    }
    seen.push_back(std::to_string(parser->getEventType()) + ":" +
                   std::to_string(parser->getDepth()) + ":" + detail);
    // A bound for input that multiplies its events, so that a failing case ends instead of filling
    // memory.
    if (seen.size() > 100000) break;
  }
  EXPECT_EQ(parser->next(), TSXmlParser::END_DOCUMENT);  // stays at the end
  if (error != nullptr) *error = parser->getError();
  return seen;
}

}  // namespace

TEST(TSXmlParser, ReportsEventsWithDepths) {
  std::string error;
  auto seen =
      events("<?xml version='1.0'?><!-- c --><r xmlns='urn:x'><a>t<![CDATA[<d>]]></a><b/>&amp;</r>",
             &error);
  // Types 2, 3 and 4 are start tag, end tag and text. The root has depth 1, and text counts one
  // deeper than its element. The declaration and the comment give no event, t and the CDATA
  // section join into one text, and the empty element b gives both a start and an end.
  std::vector<std::string> expected = {"2:1:r", "2:2:a", "4:3:t<d>", "3:2:a",
                                       "2:2:b", "3:2:b", "4:2:&",    "3:1:r"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(error, "");
}

TEST(TSXmlParser, NamesCarryTheirNamespace) {
  std::istringstream stream("<p:r xmlns:p='urn:p'><p:c/></p:r>");
  TSPtr<TSXmlParser> parser = TSXmlUtil::createXmlParser();
  parser->setInput(&stream, TSEmptyString::EMPTY_VALUE, TSEmptyString::EMPTY_VALUE);
  ASSERT_EQ(parser->next(), TSXmlParser::START_TAG);
  // The prefix is declared on the very tag that uses it, so the name can be resolved only once
  // that tag's attributes are known.
  EXPECT_EQ(nameOf(parser->getNamespaceUri()), "urn:p");
  EXPECT_EQ(nameOf(parser->getPrefix()), "p");
  EXPECT_EQ(nameOf(parser->getLocalName()), "r");
}

std::string repeated(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i)
    result += text;
  return result;
}

struct HostileCase {
  const char* what;
  std::string xml;
};

// Each of these must end the events with an error, quickly, without reading anything else.
TEST(TSXmlParser, RefusesHostileXml) {
  // In the first row each entity repeats the one before it about ten times, so a few short
  // definitions would expand to about a hundred thousand characters.
  const HostileCase cases[] = {
      {"billion laughs",
       "<!DOCTYPE r [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
       "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
       "]><r>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</r>"},
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><r>&x;</r>"},
      {"network entity", "<!DOCTYPE r [<!ENTITY x SYSTEM 'http://127.0.0.1:9/x'>]><r>&x;</r>"},
      {"external parameter entity",
       "<!DOCTYPE r [<!ENTITY % p SYSTEM 'file:///etc/passwd'> %p;]><r/>"},
      {"external DTD", "<!DOCTYPE r SYSTEM 'http://127.0.0.1:9/r.dtd'><r/>"},
      {"undeclared entity", "<r>&nothere;</r>"},
      {"deep nesting", repeated("<a>", 300)},
      {"truncated", "<r><a>text</a><b"},
      {"not XML", "PK\x03\x04 binary"},
      {"two roots", "<r/><s/>"},
  };
  for (const HostileCase& c : cases) {
    std::string error;
    auto seen = events(c.xml, &error);
    // Events that came before the fault are allowed: in "two roots" the first element is well
    // formed. Only the error is required.
    EXPECT_NE(error, "") << c.what;
    for (const std::string& event : seen) {
      // None of the rows contains "root:" itself, so a match could come only from a file that was
      // read.
      EXPECT_EQ(event.find("root:"), std::string::npos) << c.what;  // no /etc/passwd text
    }
  }
}

TEST(TSXmlParser, WithoutInputReportsEndOfDocument) {
  TSPtr<TSXmlParser> parser = TSXmlUtil::createXmlParser();
  // Without setInput() there is no stream to read, and the parser must end at once.
  EXPECT_EQ(parser->next(), TSXmlParser::END_DOCUMENT);
}
