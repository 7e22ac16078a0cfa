/*
 * Exercises a document tree that is built from an XML stream while a caller walks it: load() makes
 * the root, and the elements below appear as an iterator or loadAll() reaches them. Most cases
 * load a short literal, walk it with a TSTreeIterator and compare the descriptions of the nodes
 * passed. CountingDocument adds how many elements were created and how many are alive. Each stream
 * is declared before the document that reads it, because the document keeps pulling from it after
 * load() returns. The last case links nodes by hand, without a stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tessera/ts_document.h"
#include "tessera/ts_exception.h"
#include "tessera/ts_tree_iterator.h"

using namespace Tessera;

namespace {

std::string text(TSName name) {
  std::string utf8;
  TSNameTable::getSharedNameString(name).toUTF8String(utf8);
  return utf8;
}

// Text comes back in quotes, so a text node 'one' cannot be mistaken for an element named one. The
// node must not be null.
std::string describe(const TSNode* node) {
  if (node->getNodeType() == TSNode::NodeType::Text) {
    std::string utf8;
    node->getTextContent().toUTF8String(utf8);
    return "'" + utf8 + "'";
  }
  return text(node->getLocalName());
}

// Counts the elements it creates and how many of them are alive.
class CountingDocument : public TSDocument {
 public:
  // The counters end with this class, before the base destructor runs, so the tree has to be
  // dropped in this body.
  ~CountingDocument() override { clear(); }  // the elements report here while they go
  // The loader makes its elements through this virtual factory, which lets the counters follow how
  // far the parse has come.
  TSPtr<TSElement> createElementNS(TSName ns, TSName prefix, TSName local) override {
    ++created;
    return TSPtr<TSElement>(new Tracked(this, ns, prefix, local));
  }
  struct Tracked : TSElement {
    Tracked(CountingDocument* document, TSName ns, TSName prefix, TSName local)
        : TSElement(document, ns, prefix, local), document(document) {
      ++document->alive;
    }
    ~Tracked() override { --document->alive; }
    // A plain back pointer: the destructor writes through it, so a Tracked has to go before its
    // document does.
    CountingDocument* document;
  };
  int created = 0;
  int alive = 0;
};

// Leaves the iterator on the last node it returned, not past it; the test of previousNode() relies
// on that.
std::vector<std::string> walk(TSTreeIterator& iterator) {
  std::vector<std::string> seen;
  while (TSNode* node = iterator.nextNode())
    seen.push_back(describe(node));
  return seen;
}

}  // namespace

TEST(TSDocument, LoadsLazilyAndWalksInDocumentOrder) {
  std::istringstream xml("<r><a>one</a><b x='1'><c/></b>two</r>");
  CountingDocument document;
  document.load(&xml, nullptr);
  ASSERT_NE(document.getDocumentElement(), nullptr);
  EXPECT_EQ(document.created, 1);  // only the root so far
  EXPECT_FALSE(document.getDocumentElement()->isLoaded());

  // Mode 3 lets both elements and text through, as the quoted entries in the expected list show.
  TSTreeIterator iterator(document.getDocumentElement(), 3);
  std::vector<std::string> expected = {"r", "a", "'one'", "b", "c", "'two'"};
  EXPECT_EQ(walk(iterator), expected);
  // These are r, a, b and c; the two text nodes do not pass through createElementNS().
  EXPECT_EQ(document.created, 4);
  EXPECT_TRUE(document.getDocumentElement()->isLoaded());
  EXPECT_EQ(iterator.nextNode(), nullptr);  // the walk does not start over
  EXPECT_EQ(document.getLoadError(), "");
}

TEST(TSDocument, IteratorModeChoosesNodeKinds) {
  std::istringstream xml("<r><a>one</a>two</r>");
  TSDocument document;
  document.load(&xml, nullptr);
  // Text is passed over without ending the walk: 'one' is met inside a and 'two' after it, and
  // neither is listed.
  TSTreeIterator iterator(document.getDocumentElement(), TSTreeIterator::kShowElement);
  EXPECT_EQ(walk(iterator), (std::vector<std::string>{"r", "a"}));
}

TEST(TSDocument, PreviousNodeStepsBackInDocumentOrder) {
  std::istringstream xml("<r><a><x/></a><b/></r>");
  TSDocument document;
  document.load(&xml, nullptr);
  TSTreeIterator iterator(document.getDocumentElement(), TSTreeIterator::kShowElement);
  // The list is dropped; the call is here to bring the iterator to b, the last element.
  walk(iterator);
  EXPECT_EQ(describe(iterator.getCurrentNode()), "b");
  // Document order is r, a, x, b, so the step back from b enters a's subtree and lands on x, not
  // on the sibling a.
  EXPECT_EQ(describe(iterator.previousNode()), "x");
  EXPECT_EQ(describe(iterator.previousNode()), "a");
  EXPECT_EQ(describe(iterator.nextNode()), "x");
  iterator.setCurrentNode(iterator.getRoot());
  // Stepping back from the root returns null but still moves the position, which is why the next
  // call gives r and not a.
  EXPECT_EQ(iterator.previousNode(), nullptr);
  EXPECT_EQ(describe(iterator.nextNode()), "r");  // before the root means: start again
}

TEST(TSDocument, DetachedSiblingsAreFreedWhileTheWalkGoesOn) {
  std::string xml = "<r>";
  for (int i = 0; i < 1000; ++i)
    xml += "<row><c/><c/></row>";
  xml += "</r>";
  std::istringstream stream(xml);
  CountingDocument document;
  document.load(&stream, nullptr);
  TSTreeIterator iterator(document.getDocumentElement(), TSTreeIterator::kShowElement);
  int most = 0;
  while (TSNode* node = iterator.nextNode()) {
    // Only earlier siblings are taken out. The current node and its ancestors stay linked, and the
    // iterator needs those to go on.
    while (TSNode* previous = node->getPreviousSibling()) {
      // removeChild() hands back a reference; dropping it here releases the row together with its
      // cells.
      previous->getParentNode()->removeChild(previous);
    }
    most = std::max(most, document.alive);
  }
  // The root plus 1000 rows of three elements each, so the walk did reach the whole sheet.
  EXPECT_EQ(document.created, 1 + 3000);
  // The root, one row and two cells make 4, and the limit of 6 leaves a little slack.
  EXPECT_LE(most, 6);  // root, one row and its cells, never the whole sheet
}

TEST(TSDocument, AttributesByNameAndNamespace) {
  std::istringstream xml("<r xmlns:p='urn:p' id='7' p:id='8'/>");
  TSDocument document;
  document.load(&xml, nullptr);
  TSElement* root = document.getDocumentElement();
  TSName id = TSNameTable::getSharedNameEnum(u"id");
  TSName p = TSNameTable::getSharedNameEnum(u"urn:p");
  // Two attributes share the local name id. The lookup without a namespace must find 7, and the
  // one by URI must find 8; the prefix plays no part in the call.
  EXPECT_EQ(root->getAttribute(id).toString(), icu::UnicodeString(u"7"));
  EXPECT_EQ(root->getAttributeNS(p, id).toString(), icu::UnicodeString(u"8"));
  EXPECT_TRUE(root->getAttribute(TSNameTable::getSharedNameEnum(u"missing")).isEmpty());
  EXPECT_EQ(root->getAttributes().size(), 2u);  // the namespace declaration is not one
}

// A fault before the root is thrown from load(), since there is no tree to hand out. A fault after
// the root is kept for getLoadError() instead, as the next test shows.
TEST(TSDocument, RefusesXmlBeforeItsRootElement) {
  const char* refused[] = {"", "not xml", "<!DOCTYPE r []><r/>", "<?xml version='1.0'?>"};
  for (const char* xml : refused) {
    std::istringstream stream(xml);
    TSDocument document;
    EXPECT_THROW(document.load(&stream, nullptr), TSXmlException) << xml;
    EXPECT_EQ(document.getDocumentElement(), nullptr);
  }
  TSDocument document;
  EXPECT_THROW(document.load(nullptr, nullptr), TSXmlException);
}

TEST(TSDocument, FaultAfterTheRootEndsTheTreeThere) {
  std::istringstream xml("<r><a/><b>cut");
  TSDocument document;
  document.load(&xml, nullptr);
  TSTreeIterator iterator(document.getDocumentElement(), TSTreeIterator::kShowElement);
  // b stays in the tree although its end tag never comes; the text after it is filtered out by the
  // mode.
  EXPECT_EQ(walk(iterator), (std::vector<std::string>{"r", "a", "b"}));
  // rfind() with position 0 is a starts-with check, so the parser's own wording after the prefix
  // is left open.
  EXPECT_EQ(document.getLoadError().rfind("malformed XML at line 1: ", 0), 0u)
      << document.getLoadError();
}

TEST(TSDocument, NestingLimitStopsTheTree) {
  std::string xml;
  for (int i = 0; i < 5000; ++i)
    xml += "<a>";
  std::istringstream stream(xml);
  TSDocument document;
  document.load(&stream, nullptr);
  // Reads on without a walk. The tags are never closed, but the limit is met at the 257th, long
  // before the input runs out.
  document.loadAll();
  EXPECT_EQ(document.getLoadError(),
            "nesting limit: elements nested deeper than 256 levels at line 1");
}

TEST(TSDocument, LoadingAgainReplacesTheTree) {
  std::istringstream first("<one><x/></one>"), second("<two/>");
  TSDocument document;
  document.load(&first, nullptr);
  document.load(&second, nullptr);  // the first load was not finished
  EXPECT_EQ(text(document.getDocumentElement()->getLocalName()), "two");
  // The root of the abandoned load must not be left beside the new one.
  EXPECT_EQ(document.getDocumentElement()->getNextSibling(), nullptr);
}

TEST(TSDocument, NodesOutliveTheirLoaderSafely) {
  TSPtr<TSNode> kept;
  {
    std::istringstream xml("<r><a/><b/></r>");
    TSDocument document;
    document.load(&xml, nullptr);
    // Taking a counted reference keeps the element a alive after it leaves the tree and the
    // document is gone.
    kept = document.getDocumentElement()->getFirstChild();
    document.getDocumentElement()->removeChild(kept.get());
  }
  // Stream and document no longer exist here, so both questions have to be answered from the node
  // alone.
  EXPECT_EQ(kept->getNextSibling(), nullptr);
  EXPECT_EQ(kept->getFirstChild(), nullptr);
}

TEST(TSNode, AppendAndRemoveKeepLinksConsistent) {
  TSDocument document;
  TSPtr<TSNode> parent(new TSElement(&document, {}, {}, TSNameTable::getSharedNameEnum(u"p")));
  TSPtr<TSNode> a(new TSText(&document, u"a")), b(new TSText(&document, u"b"));
  TSPtr<TSNode> c(new TSText(&document, u"c"));
  parent->appendChild(a);
  parent->appendChild(b);
  parent->appendChild(c);
  // A node has to be removed from its parent before it can be appended again; the refusal is a
  // null result, not an exception.
  EXPECT_EQ(parent->appendChild(a), nullptr);  // already has a parent
  EXPECT_EQ(a->appendChild(parent), nullptr);  // would make a cycle
  EXPECT_FALSE(parent->removeChild(nullptr));
  EXPECT_FALSE(a->removeChild(b.get()));  // not its child
  EXPECT_EQ(parent->removeChild(b.get()).get(), b.get());
  // Removing the middle child must join its neighbours in both directions, hence the pair of
  // checks.
  EXPECT_EQ(a->getNextSibling(), c.get());
  EXPECT_EQ(c->getPreviousSibling(), a.get());
  parent->removeChild(c.get());
  // Removing the last child has to move the parent's end link back to a.
  EXPECT_EQ(parent->getLastChild(), a.get());
  EXPECT_EQ(parent->getTextContent(), icu::UnicodeString(u"a"));
}
