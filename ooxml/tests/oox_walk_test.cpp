/*
 * Checks how OoxDocument walks a main part and calls handlers for its elements. nextElement
 * advances to the next handled element and parseDocument runs the walk through; handlers are
 * looked up by namespace and local name in static tables that are chained from a derived reader to
 * its base. The two readers below log their calls in a shared list, so the tests can compare which
 * handler ran, in what order and with which flag. Hooks run inside the paragraph handler, where
 * the state of the tree during the walk can be inspected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "package_builder.h"
#include "packlace/oox_document.h"

using namespace OoxCommon;
using namespace packlace_testing;
using domkit_testing::ScopedZip;

namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// These are OXName table numbers: 26 is the WordprocessingML namespace and 404 is the local name
// "p". A changed numbering would silently redirect the handler tables below.
constexpr OXNameEnum kWord = OXNameEnum(26), kSheet = OXNameEnum(25);
constexpr OXNameEnum kParagraph = OXNameEnum(404), kRun = OXNameEnum(442);
constexpr OXNameEnum kTable = OXNameEnum(544);

// Records every handler call as "<map>:<local name>[!]" ("!" when the flag was set).
class BaseReader : public OoxDocument {
 public:
  // Serves as the log that tests compare and as the counter behind isParseError().
  std::vector<std::string> calls;
  int stopAfter = 0;  // isParseError() after this many calls, when not 0
  std::function<void(BaseReader&, OoxElement*)> onParagraphHook;

  // The log grows inside the handlers, so with stopAfter = 1 this turns true once the first
  // handler has recorded its call.
  bool isParseError() override { return stopAfter != 0 && int(calls.size()) >= stopAfter; }
  void record(const char* map, OoxElement* element, bool flag) {
    calls.push_back(std::string(map) + ":" +
                    utf8(Tessera::TSNameTable::getSharedNameString(element->getLocalName())) +
                    (flag ? "!" : ""));
  }
  // Records before running the hook, so a hook already finds its own call in the log.
  void onBaseParagraph(OoxElement* element, bool flag) {
    record("base", element, flag);
    if (onParagraphHook) onParagraphHook(*this, element);
  }
  void onBaseRun(OoxElement* element, bool flag) { record("base", element, flag); }
  using OoxDocument::removeElement;

 protected:
  // The virtual getter supplies the table of the most derived class, where the lookup starts. A
  // subclass that adds entries has to override it, or its own table is not consulted.
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }
  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

// No length is stored with the table, so the row with empty names and a null handler marks its end
// and has to stay last.
const OOX_HANDLERMAP_ENTRY BaseReader::entries[] = {
    {kWord, kParagraph, oox_handler(&BaseReader::onBaseParagraph)},
    {kWord, kRun, oox_handler(&BaseReader::onBaseRun)},
    {OX_EMPTY, OX_EMPTY, nullptr},
};
// The first member links to the base class's table, which is searched when these entries have no
// match.
const OOX_HANDLERMAP BaseReader::handlerMap = {&OoxDocument::handlerMap, entries};

class DerivedReader : public BaseReader {
 public:
  void onRun(OoxElement* element, bool flag) { record("derived", element, flag); }
  void onRunAgain(OoxElement* element, bool flag) { record("second", element, flag); }
  void onTable(OoxElement* element, bool flag) { record("derived", element, flag); }

 protected:
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }
  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

// Two rows share the key for w:r to show that the search stops at the first: "second:r" must not
// turn up in the log.
const OOX_HANDLERMAP_ENTRY DerivedReader::entries[] = {
    {kWord, kRun, oox_handler(&DerivedReader::onRun)},
    {kWord, kRun, oox_handler(&DerivedReader::onRunAgain)},
    {kSheet, kTable, oox_handler(&DerivedReader::onTable)},  // other namespace: never matches
    {OX_EMPTY, OX_EMPTY, nullptr},
};
const OOX_HANDLERMAP DerivedReader::handlerMap = {&BaseReader::handlerMap, entries};

// Binds the prefix w for the whole body, so test fragments can use it without declaring it.
std::string wordDocument(const std::string& body) {
  return "<w:document xmlns:w='" + kWordNs + "'><w:body>" + body + "</w:body></w:document>";
}

template <class Reader>
void openWith(Reader& reader, const ScopedZip& zip) {
  reader.open(zip.path().c_str());
}

ScopedZip packageWithBody(const std::string& body) {
  PackageParts parts;
  parts.mainXml = wordDocument(body);
  return ScopedZip(buildPackage(parts));
}

}  // namespace

// The first call gets past w:document and w:body, which have no entry in the reader's table, and
// returns after the paragraph handler. Once the end is reached, further calls keep returning
// false.
TEST(OoxWalk, ParagraphHandlerIsCalledOnceWithTheElement) {
  ScopedZip zip = packageWithBody("<w:p/>");
  BaseReader reader;
  openWith(reader, zip);
  OoxElement* seen = nullptr;
  reader.onParagraphHook = [&](BaseReader&, OoxElement* element) { seen = element; };
  EXPECT_TRUE(reader.nextElement());
  EXPECT_EQ(reader.calls, std::vector<std::string>{"base:p"});
  ASSERT_NE(seen, nullptr);
  // seen is a plain pointer into the tree, so it is read before the next step, which may detach
  // elements already passed.
  EXPECT_EQ(OXName(seen->getNamespaceUri()), kWord);
  EXPECT_FALSE(reader.nextElement());
  EXPECT_FALSE(reader.nextElement());
}

// w:p is missing from the derived table and falls through to the base; w:r is in both, and the
// derived one wins. w:tbl is listed under another namespace, so it is passed over without a call.
TEST(OoxWalk, DerivedMapWinsAndTheFirstEntryOfAMapWins) {
  ScopedZip zip = packageWithBody("<w:p><w:r/></w:p><w:tbl/>");
  DerivedReader reader;
  openWith(reader, zip);
  reader.parseDocument();
  EXPECT_EQ(reader.calls, (std::vector<std::string>{"base:p", "derived:r"}));
}

TEST(OoxWalk, DispatchUsesTheNamespaceNotThePrefix) {
  PackageParts parts;
  // The unprefixed p is bound to the Word namespace and is dispatched; the w:p bound to
  // urn:not-word is not, despite its familiar prefix. Hence a single call.
  parts.mainXml = "<x:document xmlns:x='" + kWordNs + "'><x:body><p xmlns='" + kWordNs +
                  "'/><w:p xmlns:w='urn:not-word'/>"
                  "<dc:title xmlns:dc='http://purl.org/dc/elements/1.1/'/></x:body></x:document>";
  ScopedZip zip(buildPackage(parts));
  BaseReader reader;
  openWith(reader, zip);
  reader.parseDocument();
  EXPECT_EQ(reader.calls, std::vector<std::string>{"base:p"});
}

TEST(OoxWalk, ElementsOutsideTheOoxmlNamespacesArePlain) {
  PackageParts parts;
  // The Dublin Core namespace and "title" both have OXName numbers, yet that does not make the
  // root an OoxElement. The w:p inside is not reached, as the walk needs an OoxElement as its
  // root.
  parts.mainXml = "<dc:title xmlns:dc='http://purl.org/dc/elements/1.1/'><w:p xmlns:w='" + kWordNs +
                  "'/></dc:title>";
  ScopedZip zip(buildPackage(parts));
  BaseReader reader;
  openWith(reader, zip);
  ASSERT_NE(reader.getDocumentElement(), nullptr);
  EXPECT_FALSE(reader.getDocumentElement()->isA(OoxElement::getStaticTypeID()));
  EXPECT_EQ(reader.getOoxDocumentElement(), nullptr);
  EXPECT_FALSE(reader.nextElement());  // no root to walk from
}

TEST(OoxWalk, AutoRemoveDetachesTheSiblingsLeftBehind) {
  ScopedZip zip = packageWithBody("<w:p/><w:p/><w:p/><w:p/>");
  // A fresh reader for each setting opens the same package, so the two runs differ just in the
  // flag.
  for (bool autoRemove : {true, false}) {
    BaseReader reader;
    openWith(reader, zip);
    reader.setAutoRemove(autoRemove);
    std::vector<int> earlierSiblings;
    reader.onParagraphHook = [&](BaseReader&, OoxElement* element) {
      int count = 0;
      // Counts what is still linked in front of the current paragraph. With removal each of the
      // four sees 0; without it the third, for example, sees 2.
      for (auto* node = element->getPreviousSibling(); node; node = node->getPreviousSibling()) {
        ++count;
      }
      earlierSiblings.push_back(count);
    };
    reader.parseDocument();
    std::vector<int> expected =
        autoRemove ? std::vector<int>{0, 0, 0, 0} : std::vector<int>{0, 1, 2, 3};
    EXPECT_EQ(earlierSiblings, expected) << autoRemove;
  }
}

TEST(OoxWalk, RemoveElementRefusesNullAndTheCurrentNode) {
  ScopedZip zip = packageWithBody("<w:p/><w:p/>");
  BaseReader reader;
  openWith(reader, zip);
  // Both start as true, so a hook that did not run would fail the checks below instead of passing
  // as a refusal.
  bool removedCurrent = true, removedNull = true;
  reader.onParagraphHook = [&](BaseReader& self, OoxElement* element) {
    // The walk continues from the current node, so taking that node out of the tree would lose its
    // way to the following sibling.
    removedCurrent = self.removeElement(element);
    removedNull = self.removeElement(nullptr);
  };
  reader.nextElement();
  EXPECT_FALSE(removedCurrent);
  EXPECT_FALSE(removedNull);
  EXPECT_TRUE(reader.nextElement());  // the element stayed in the tree; the walk goes on
}

TEST(OoxWalk, IsParseErrorStopsTheWalkAfterItsHandler) {
  ScopedZip zip = packageWithBody("<w:p/><w:p/><w:p/>");
  BaseReader reader;
  openWith(reader, zip);
  // The error check comes after the handler: the first paragraph is still logged, and the
  // remaining two are not visited.
  reader.stopAfter = 1;
  reader.parseDocument();
  EXPECT_EQ(reader.calls.size(), 1u);
}

// The log reads: first paragraph, the same one again with the flag, then the second paragraph and
// its run. The flag stays set for the elements that follow, and going back must not lose the
// second paragraph.
TEST(OoxWalk, SetNextElementRepeatsWithTheFlagAndKeepsSiblings) {
  ScopedZip zip = packageWithBody("<w:p/><w:p><w:r/></w:p>");
  BaseReader reader;
  openWith(reader, zip);
  OoxElement* first = nullptr;
  reader.onParagraphHook = [&](BaseReader&, OoxElement* element) {
    // The hook runs again for the repeated paragraph and for the second one, so the pointer is
    // taken just once.
    if (first == nullptr) first = element;
  };
  reader.nextElement();
  // Called directly after the step that delivered first, while that element is still the current
  // node.
  reader.setNextElement(first, true);
  reader.parseDocument();
  EXPECT_EQ(reader.calls, (std::vector<std::string>{"base:p", "base:p!", "base:p!", "base:r!"}));
}

TEST(OoxWalk, AttributesByOXName) {
  // Both attributes have the local name "id"; just the namespace tells them apart.
  ScopedZip zip = packageWithBody("<w:p id='para-1' xmlns:r='" + kRelNs + "' r:id='rId5'/>");
  BaseReader reader;
  openWith(reader, zip);
  std::string plain, related, missing;
  reader.onParagraphHook = [&](BaseReader&, OoxElement* element) {
    // The lookup without a namespace must return the plain id, not r:id.
    plain = utf8(element->getAttribute(OXName(302)).toString());
    related = utf8(element->getAttributeNS(OXName(17), OXName(302)).toString());
    // The local name may also be given as a domkit name instead of an OXName.
    Tessera::TSName id = OXName(302);
    EXPECT_EQ(element->getAttributeNS(OXName(17), id).toString(), icu::UnicodeString(u"rId5"));
    missing = utf8(element->getAttribute(OXName(1478)).toString());
  };
  reader.nextElement();
  EXPECT_EQ(plain, "para-1");
  EXPECT_EQ(related, "rId5");
  EXPECT_EQ(missing, "");
}

TEST(OoxWalk, ElementTypeIdentity) {
  ScopedZip zip = packageWithBody("");
  OoxDocument document;
  document.open(zip.path().c_str());
  OoxElement* root = document.getOoxDocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getTypeID(), 0xE9252A77u);
  EXPECT_STREQ(root->getTypeName(), "OoxElement");
  // The last three ids also hold for OoxDocument; the first two are particular to the element
  // side.
  for (Tessera::TSTypeID id : {0xE9252A77u, 0xD31942AAu, 0x74DC3393u, 0x90AF0240u, 0xA4EBD8C4u}) {
    EXPECT_TRUE(root->isA(id)) << std::hex << id;
  }
  // OoxDocument's own id, which an element must not answer to although the two share base ids.
  EXPECT_FALSE(root->isA(0x5FB3D666u));
  EXPECT_FALSE(root->isA(0xF6B431AFu));
  EXPECT_EQ(utf8(Tessera::TSNameTable::getSharedNameString(root->getPrefix())), "w");
}

// Removal is not switched on here, so this also fixes the default: passed paragraphs are detached
// unless a reader asks to keep them.
TEST(OoxWalk, LargePartKeepsFewElementsAlive) {
  std::string body;
  for (int i = 0; i < 20000; ++i)
    body += "<w:p><w:r><w:t>text</w:t></w:r></w:p>";
  ScopedZip zip = packageWithBody(body);
  BaseReader reader;
  openWith(reader, zip);
  std::size_t most = 0;
  reader.onParagraphHook = [&](BaseReader&, OoxElement* element) {
    std::size_t siblings = 0;
    // Counts from the parent's first child up to the current paragraph. Anything above 0 would
    // mean that passed elements pile up as the part grows.
    for (auto* node = element->getParentNode()->getFirstChild(); node;
         node = node->getNextSibling()) {
      if (node == element) break;
      ++siblings;
    }
    most = std::max(most, siblings);
  };
  reader.parseDocument();
  // Two calls per paragraph, one for w:p and one for w:r; w:t has no handler. 20000 * 2 = 40000.
  EXPECT_EQ(reader.calls.size(), 40000u);
  EXPECT_EQ(most, 0u);
}
