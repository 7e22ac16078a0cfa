/*
 * Exercises OoxDocument against small zip packages: property maps, relationships, child documents,
 * reopening, failures and type ids. A typical test fills a PackageParts, turns it into entries
 * with buildPackage, lets ScopedZip write them out and opens the resulting path. Properties are
 * then looked up by their number in the OXName table, so the expectations here depend on that
 * numbering staying fixed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <tessera/ts_exception.h>

#include "package_builder.h"
#include "packlace/oox_document.h"

using namespace OoxCommon;
using namespace packlace_testing;
using domkit_testing::ScopedZip;
using Tessera::TSName;
using Tessera::TSValue;

namespace {

// ICU appends to the target string rather than replacing it, so result has to start out empty.
std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// The property maps are keyed by domkit names, while the tests know the fixed OXName numbers;
// OXName's conversion bridges the two.
TSName name(int index) {
  return OXName(index);
}

// Turns the stored value into text whatever its type is, so a test that cares about Integer,
// Boolean or String has to check getType() as well.
std::string textAt(const TSValue& map, int index) {
  return utf8(map.getNamedItem(name(index)).toString());
}

// Leaves the root element open: a test appends its properties and then </cp:coreProperties>. The
// cp, dc and dcterms prefixes are bound here, so appended elements can use them directly.
const std::string kCoreOpen =
    "<cp:coreProperties "
    "xmlns:cp='http://schemas.openxmlformats.org/package/2006/metadata/core-properties' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:dcterms='http://purl.org/dc/terms/'>";
// Also left open, to be closed with </Properties>. The extended namespace is the default one, so
// the property elements need no prefix.
const std::string kAppOpen =
    "<Properties xmlns='http://schemas.openxmlformats.org/officeDocument/2006/"
    "extended-properties' xmlns:vt='http://schemas.openxmlformats.org/officeDocument/2006/"
    "docPropsVTypes'>";

}  // namespace

// A property can be reached in two ways: directly under its local name, and through a nested map
// stored under the number of its namespace. Both views have to agree.
TEST(OoxDocument, CorePropertiesAreStoredByNameAndByNamespace) {
  PackageParts parts;
  // One part packs the edge cases together: white space between elements, an empty text, nested
  // markup, a cp name that the table lacks, an element of a foreign namespace, and a second title.
  parts.coreXml = kCoreOpen +
                  "<dc:title>Report</dc:title>\n  <cp:revision>7</cp:revision>"
                  "<dc:description></dc:description><cp:category>c<b>d</b></cp:category>"
                  "<dcterms:created>2009-07-20T13:12:00Z</dcterms:created>"
                  "<cp:unknownName>x</cp:unknownName><other xmlns='urn:o'>no</other>"
                  "<dc:title>Later</dc:title></cp:coreProperties>";
  ScopedZip zip(buildPackage(parts));
  OoxDocument document;
  document.open(zip.path().c_str());
  const TSValue& core = document.getCoreProperties();

  EXPECT_EQ(textAt(core, 1478), "Later");  // the later of two equal names wins
  EXPECT_EQ(textAt(core, 1476), "7");
  // The digits of a core property stay text; the conversion by name belongs to the extended
  // properties.
  EXPECT_EQ(core.getNamedItem(name(1476)).getType(), TSValue::Type::String);
  EXPECT_TRUE(core.getNamedItem(name(158)).isEmpty());  // empty text: not stored
  EXPECT_EQ(textAt(core, 100), "cd");                   // nested text collects
  EXPECT_EQ(textAt(core, 1468), "2009-07-20T13:12:00Z");
  // This also shows that <other> of urn:o is skipped: its name is not in the table either, so
  // storing it would have put "no" here, after "x".
  EXPECT_EQ(textAt(core, 0), "x");  // a core name outside the table: under the empty name

  TSValue dublinCore = core.getNamedItem(name(33));
  EXPECT_EQ(textAt(dublinCore, 1478), "Later");
  // revision is a cp element, so it must be missing from the Dublin Core map and present in the
  // one under 20.
  EXPECT_TRUE(dublinCore.getNamedItem(name(1476)).isEmpty());
  EXPECT_EQ(textAt(core.getNamedItem(name(20)), 1476), "7");
  EXPECT_EQ(textAt(core.getNamedItem(name(34)), 1468), "2009-07-20T13:12:00Z");
  // Compares addresses, not contents: a second call has to return the same map object, as
  // references such as core are kept by callers.
  EXPECT_EQ(&document.getCoreProperties(), &core);  // cached
}

// The property's name selects the type, not the look of its text: Pages "12" becomes an Integer,
// while AppVersion "12.0000" keeps its zeros, which a numeric conversion would lose.
TEST(OoxDocument, ExtendedPropertiesAreTypedByName) {
  PackageParts parts;
  parts.appXml = kAppOpen +
                 "<Pages>12</Pages><Company>Acme</Company><AppVersion>12.0000</AppVersion>"
                 "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size='1'><vt:i4>1</vt:i4>"
                 "</vt:vector></HeadingPairs><Manager></Manager><Words>ten</Words></Properties>";
  ScopedZip zip(buildPackage(parts));
  OoxDocument document;
  document.open(zip.path().c_str());
  const TSValue& app = document.getAppProperties();
  EXPECT_EQ(app.getNamedItem(name(1457)).getType(), TSValue::Type::Integer);  // Pages
  EXPECT_EQ(app.getNamedItem(name(1457)).toInteger(), 12);
  EXPECT_EQ(app.getNamedItem(name(1447)).getType(), TSValue::Type::String);   // Company
  EXPECT_EQ(textAt(app, 1444), "12.0000");                                    // AppVersion text
  EXPECT_EQ(app.getNamedItem(name(1460)).getType(), TSValue::Type::Boolean);  // ScaleCrop
  EXPECT_EQ(textAt(app, 1465), "ten");                  // Words that are no number stay text
  EXPECT_TRUE(app.getNamedItem(name(1455)).isEmpty());  // Manager empty
  TSValue grouped = app.getNamedItem(name(15));
  EXPECT_EQ(grouped.getNamedItem(name(1457)).toInteger(), 12);
  // Top level: 5 properties and the namespace map; HeadingPairs left nothing behind.
  EXPECT_EQ(app.getLength(), 6u);
  // The same five values without the map itself: Pages, Company, AppVersion, ScaleCrop and Words.
  // The empty Manager is counted in neither map.
  EXPECT_EQ(grouped.getLength(), 5u);
}

TEST(OoxDocument, MissingPropertyPartsGiveEmptyMaps) {
  // The default PackageParts has empty coreXml and appXml, so buildPackage writes neither the
  // parts nor the relationships to them.
  ScopedZip zip(buildPackage(PackageParts{}));
  OoxDocument document;
  document.open(zip.path().c_str());
  EXPECT_EQ(document.getCoreDocument(), nullptr);
  EXPECT_EQ(document.getAppDocument(), nullptr);
  EXPECT_TRUE(document.getCoreProperties().isEmpty());
  EXPECT_TRUE(document.getAppProperties().isEmpty());
  // A document that was never opened has no package at all, yet its getters must still answer with
  // empty or null results instead of failing.
  OoxDocument unopened;
  EXPECT_TRUE(unopened.getCoreProperties().isEmpty());
  EXPECT_EQ(unopened.getPackage(), nullptr);
  EXPECT_TRUE(unopened.getRelationshipFromId(u"rId1").isEmpty());
  EXPECT_FALSE(unopened.nextElement());
}

TEST(OoxDocument, HostilePropertyPartsAreReadSafely) {
  PackageParts parts;
  // The entity refers to an external file. The property map has to come out empty, and no
  // exception may reach the caller, unlike a DOCTYPE in the main part, which makes open throw.
  parts.coreXml = "<!DOCTYPE cp [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>" + kCoreOpen +
                  "<dc:title>&x;</dc:title></cp:coreProperties>";
  // The part breaks off inside Company. Pages was already complete and is kept; the unfinished
  // "cut" must not be stored.
  parts.appXml = kAppOpen + "<Pages>3</Pages><Company>cut";
  ScopedZip zip(buildPackage(parts));
  OoxDocument document;
  document.open(zip.path().c_str());
  EXPECT_TRUE(document.getCoreProperties().isEmpty());
  EXPECT_EQ(document.getAppProperties().getNamedItem(name(1457)).toInteger(), 3);
  EXPECT_TRUE(document.getAppProperties().getNamedItem(name(1447)).isEmpty());
}

TEST(OoxDocument, RelationshipsOfTheCurrentPart) {
  PackageParts parts;
  // The four entries cover the mode cases: External, no mode given, an explicit Internal, and a
  // lower-case spelling that matches neither.
  parts.mainRels = relationship("rId1", kRelNs + "/hyperlink", "http://example.com/", "External") +
                   relationship("rId2", kRelNs + "/theme", "theme/theme1.xml") +
                   relationship("rId3", kRelNs + "/styles", "styles.xml", "Internal") +
                   relationship("rId4", kRelNs + "/odd", "x.xml", "external");
  parts.extra = {{"word/theme/theme1.xml", "<a:theme xmlns:a='urn:a'/>"}};
  ScopedZip zip(buildPackage(parts));
  OoxDocument document;
  document.open(zip.path().c_str());
  EXPECT_EQ(utf8(document.getFileEntry()->getName()), "word/document.xml");
  EXPECT_EQ(document.getOfficeDocument(), document.getFileEntry());
  // The lookup takes the last segment of the type. The target is relative to the folder of the
  // main part, so "theme/theme1.xml" comes back as "word/theme/theme1.xml".
  EXPECT_EQ(utf8(document.getRelationshipFromName(u"theme")), "word/theme/theme1.xml");
  // The package's own relationships also contain an rId1, which points to the main part. Getting
  // the hyperlink proves that the ids of the current part are searched, and that an external
  // target is not joined to "word/".
  EXPECT_EQ(utf8(document.getRelationshipFromId(u"rId1")), "http://example.com/");
  EXPECT_EQ(document.getRelationshipMode(u"rId1"), OXNameEnum(1485));
  EXPECT_EQ(document.getRelationshipMode(u"rId2"), OXNameEnum(1484));  // no mode: Internal
  EXPECT_EQ(document.getRelationshipMode(u"rId3"), OXNameEnum(1484));
  EXPECT_EQ(document.getRelationshipMode(u"rId4"), OX_EMPTY);  // modes are case-sensitive
  // An unknown id gives the same result as an unrecognised mode, so callers cannot tell the two
  // apart from the mode alone.
  EXPECT_EQ(document.getRelationshipMode(u"rId9"), OX_EMPTY);
  // Expects the resolved path within the package, as the relationship lookups return it, not the
  // raw Target text.
  std::istream* theme = document.getRelationshipStream(u"word/theme/theme1.xml");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->get(), '<');
  EXPECT_EQ(document.getRelationshipStream(u"word/none.xml"), nullptr);
}

TEST(OoxDocument, ChildDocumentsShareThePackage) {
  PackageParts parts;
  parts.coreXml = kCoreOpen + "<dc:title>Shared</dc:title></cp:coreProperties>";
  parts.mainRels = relationship("rId7", kRelNs + "/styles", "styles.xml");
  parts.extra = {{"word/styles.xml", "<w:styles xmlns:w='" + kWordNs + "'><w:style/></w:styles>"}};
  ScopedZip zip(buildPackage(parts));
  OoxDocument document;
  document.open(zip.path().c_str());
  {
    // The child works on its parent's package, so the inner scope ends it before the parent goes
    // away.
    OoxDocument child(&document);
    EXPECT_EQ(child.getPackageDocument(), &document);
    EXPECT_EQ(child.getPackage(), document.getPackage());
    // Same address: the child passes the request on to the package document instead of building a
    // second map.
    EXPECT_EQ(&child.getCoreProperties(), &document.getCoreProperties());
    child.loadRelationship(document.getRelationshipFromId(u"rId7"));
    ASSERT_NE(child.getFileEntry(), nullptr);
    EXPECT_EQ(utf8(child.getFileEntry()->getName()), "word/styles.xml");
    ASSERT_NE(child.getOoxDocumentElement(), nullptr);
    // A failed load must also drop the part loaded before; otherwise the child would go on showing
    // word/styles.xml.
    child.loadRelationship(u"word/missing.xml");
    EXPECT_EQ(child.getFileEntry(), nullptr);
    EXPECT_EQ(child.getDocumentElement(), nullptr);
  }
  // Loading parts into the child, and destroying it, must leave the parent's own tree in place.
  EXPECT_NE(document.getOoxDocumentElement(), nullptr);
}

TEST(OoxDocument, OpensFromAStreamAndAgain) {
  PackageParts first;
  first.coreXml = kCoreOpen + "<dc:title>First</dc:title></cp:coreProperties>";
  PackageParts second;
  second.coreXml = kCoreOpen + "<dc:title>Second</dc:title></cp:coreProperties>";
  ScopedZip one(buildPackage(first)), two(buildPackage(second));
  OoxDocument document;
  // Passing true hands the heap stream over to the document, as nothing here deletes it. A stream
  // on the stack has to be passed with false.
  document.open(new std::istringstream(one.bytes()), true);
  EXPECT_EQ(textAt(document.getCoreProperties(), 1478), "First");
  // The first title was read before this call, so its map is already cached; reopening has to
  // discard it.
  document.open(icu::UnicodeString::fromUTF8(two.path()));
  EXPECT_EQ(textAt(document.getCoreProperties(), 1478), "Second");  // no stale cache
}

TEST(OoxDocument, ExceptionsFromDomkitReachTheCaller) {
  OoxDocument document;
  std::istringstream notZip("not a zip");
  // The failure comes before there is a package, so getPackage() stays null afterwards.
  EXPECT_THROW(document.open(&notZip, false), Tessera::TSZipException);
  EXPECT_EQ(document.getPackage(), nullptr);

  PackageParts parts;
  parts.mainXml =
      "<!DOCTYPE w:document [<!ENTITY e SYSTEM 'http://127.0.0.1:9/'>]>" + parts.mainXml;
  parts.coreXml = kCoreOpen + "<dc:title>Still readable</dc:title></cp:coreProperties>";
  ScopedZip zip(buildPackage(parts));
  // Here the zip itself opens and it is the main part that fails. The package survives the
  // exception, so the properties can still be read, while the walk has no tree and returns false.
  EXPECT_THROW(document.open(zip.path().c_str()), Tessera::TSXmlException);
  EXPECT_NE(document.getPackage(), nullptr);
  EXPECT_EQ(textAt(document.getCoreProperties(), 1478), "Still readable");
  EXPECT_FALSE(document.nextElement());
}

TEST(OoxDocument, PackageWithoutMainPartLoadsNothing) {
  // Without _rels/.rels nothing names a main part. That is no error: open returns normally and
  // leaves the document without a tree.
  ScopedZip zip(std::vector<domkit_testing::ZipEntry>{{"[Content_Types].xml", "<Types/>"}});
  OoxDocument document;
  document.open(zip.path().c_str());
  EXPECT_EQ(document.getFileEntry(), nullptr);
  EXPECT_EQ(document.getDocumentElement(), nullptr);
  EXPECT_FALSE(document.nextElement());
}

TEST(OoxDocument, TypeIdentity) {
  OoxDocument document;
  EXPECT_EQ(OoxDocument::getStaticTypeID(), 0x5FB3D666u);
  EXPECT_EQ(document.getTypeID(), 0x5FB3D666u);
  EXPECT_STREQ(document.getTypeName(), "OoxDocument");
  // The document's own id comes first, followed by ids it answers to as well. The last three are
  // shared with OoxElement.
  for (Tessera::TSTypeID id : {0x5FB3D666u, 0xF6B431AFu, 0x74DC3393u, 0x90AF0240u, 0xA4EBD8C4u}) {
    EXPECT_TRUE(document.isA(id)) << std::hex << id;
  }
  // The first two ids belong to OoxElement and must not match here; zero and all ones are the
  // extremes.
  for (Tessera::TSTypeID id : {0xE9252A77u, 0xD31942AAu, 0u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(document.isA(id)) << std::hex << id;
  }
}
