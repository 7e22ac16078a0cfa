// Every real package of the corpus: opened, its properties compared with what the files hold,
// its relationships followed and its main part walked.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <tessera/ts_exception.h>

#include "packlace/oox_document.h"

using namespace OoxCommon;
namespace fs = std::filesystem;

namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::string property(const Tessera::TSValue& map, int index) {
  return utf8(map.getNamedItem(Tessera::TSName(OXName(index))).toString());
}

// Each number is a position in the name table, the first table entry being 1, so names inserted
// ahead of these would shift them and the constants here would have to follow.
constexpr OXNameEnum kSheetMl = OXNameEnum(25), kWordMl = OXNameEnum(26),
                     kPresentationMl = OXNameEnum(23), kRelationships = OXNameEnum(17);

// Counts the sheets, paragraphs and slides of a main part, and the hyperlinks of a sheet.
class CountingReader : public OoxDocument {
 public:
  using OoxDocument::OoxDocument;
  // Nothing resets the counters, so a second walk with the same reader would add to them.
  int sheets = 0, paragraphs = 0, slides = 0;
  // The relationship id of the first sheet, not its name; the workbook resolves it to a part name.
  icu::UnicodeString firstSheet;
  std::vector<icu::UnicodeString> hyperlinkIds;

 protected:
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }

 private:
  void onSheet(OoxElement* element, bool) {
    // The old count is compared, so the id is taken at the first sheet only, and later sheets just
    // raise the count.
    if (sheets++ == 0) firstSheet = relationshipId(element);
  }
  void onParagraph(OoxElement*, bool) { ++paragraphs; }
  void onSlide(OoxElement*, bool) { ++slides; }
  void onHyperlink(OoxElement* element, bool) {
    icu::UnicodeString id = relationshipId(element);
    // A hyperlink to a place in the same workbook carries no relationship id, so it is not
    // collected.
    if (!id.isEmpty()) hyperlinkIds.push_back(id);
  }
  static icu::UnicodeString relationshipId(OoxElement* element) {
    // The lookup goes by namespace and local name, so the prefix a file binds to the namespace
    // does not matter.
    return element->getAttributeNS(kRelationships, OXName(302)).toString();
  }

  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

// Each entry pairs a namespace and a local name, since one local name can occur in several
// namespaces. The empty last entry ends findHandler's loop, which has no other bound.
const OOX_HANDLERMAP_ENTRY CountingReader::entries[] = {
    {kSheetMl, OXNameEnum(919), oox_handler(&CountingReader::onSheet)},
    {kWordMl, OXNameEnum(404), oox_handler(&CountingReader::onParagraph)},
    {kPresentationMl, OXNameEnum(1135), oox_handler(&CountingReader::onSlide)},
    {kSheetMl, OXNameEnum(298), oox_handler(&CountingReader::onHyperlink)},
    {OX_EMPTY, OX_EMPTY, nullptr},
};
const OOX_HANDLERMAP CountingReader::handlerMap = {&OoxDocument::handlerMap, entries};

// The three outcomes openPackage tells apart. After MainPartRefused the package itself is open, so
// its properties and relationships are still compared.
enum class Opens { Yes, MainPartRefused, NotAPackage };

// One row of the table; for the file with the values 2, 0, 0, 8 the walk must meet two sheets, no
// paragraph and no slide, and the whole package must hold eight external relationships.
struct Expected {
  Opens opens;
  // Null when no main part can be found; the test then expects an empty name.
  const char* mainPart;
  const char* title;
  const char* creator;
  const char* application;
  int sheets, paragraphs, slides, externalRelationships;
};

// Property texts as the files hold them; "" where a part is missing or refused (a DOCTYPE) or
// the element is empty. ISO Strict parts use namespaces outside the name table: nothing counted.
const std::map<std::string, Expected> kCorpus = {
    {"calamine-encoded_entities.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "John", "Microsoft Excel", 1, 0, 0, 0}},
    {"calamine-hyperlinks.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "openpyxl", "Microsoft Excel Compatible / Openpyxl 3.1.5",
      2, 0, 0, 8}},
    {"calamine-inlineStr_cdata.xlsx", {Opens::Yes, "xl/workbook.xml", "", "", "", 1, 0, 0, 0}},
    {"calamine-issue_174.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Abdulla", "gnumeric", 1, 0, 0, 0}},
    {"calamine-minimal_package.xlsx", {Opens::Yes, "workbook.xml", "", "", "", 1, 0, 0, 0}},
    // Its core part is related under a non-standard type (officeDocument's namespace): not found.
    {"calamine-nonstandard-xml-ns-prefix.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "", "", 1, 0, 0, 0}},
    {"calamine-richtext-namespaced.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "pfernie", "Microsoft Excel", 3, 0, 0, 0}},
    {"calamine-strict_iso_paths.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Ronny Jonckheere", "", 0, 0, 0, 0}},
    {"calamine-table_with_absolute_paths.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Hao Guan", "Microsoft Excel Compatible / Openpyxl 3.1.5",
      1, 0, 0, 0}},
    {"poi-54764-2.xlsx", {Opens::Yes, "xl/workbook.xml", "", "", "Microsoft Excel", 3, 0, 0, 0}},
    {"poi-54764.xlsx", {Opens::Yes, "xl/workbook.xml", "", "", "Microsoft Excel", 3, 0, 0, 0}},
    {"poi-57893-many-merges.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Chris Boyle", "Microsoft Excel", 1, 0, 0, 0}},
    {"poi-ContentTypeHasEntities.ooxml",
     {Opens::Yes, "word/document.xml", "", "", "Microsoft Office Word", 0, 1, 0, 0}},
    {"poi-CorePropertiesHasEntities.ooxml",
     {Opens::Yes, "word/document.xml", "", "", "Microsoft Office Word", 0, 1, 0, 0}},
    {"poi-CustomXMLMappings.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "roberto", "Microsoft Excel", 3, 0, 0, 0}},
    {"poi-ExcelWithHyperlinks.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Nick Burch", "Microsoft Excel", 3, 0, 0, 3}},
    {"poi-ExternalEntityInText.docx",
     {Opens::MainPartRefused, "word/document.xml", "", "Uwe Schindler", "Microsoft Office Word", 0,
      0, 0, 0}},
    {"poi-MultipleCoreProperties.docx",
     {Opens::Yes, "word/document.xml", "Format", "", "Microsoft Macintosh Word", 0, 5, 0, 0}},
    {"poi-OPCCompliance_CoreProperties_AlternateTimezones.docx",
     {Opens::Yes, "word/document.xml", "Lorem Ipsum", "Apache POI", "Microsoft Office Word", 0, 11,
      0, 0}},
    {"poi-OPCCompliance_DerivedPartNameFAIL.docx",
     {Opens::Yes, "word/document.xml", "Lorem Ipsum", "Julien CHABLE", "Microsoft Office Word", 0,
      11, 0, 0}},
    {"poi-OPCCompliance_NoCoreProperties.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "", "Microsoft Excel", 3, 0, 0, 0}},
    // Its package relationships carry a DOCTYPE: refused, so the package shows no parts.
    {"poi-PackageRelsHasEntities.ooxml", {Opens::Yes, nullptr, "", "", "", 0, 0, 0, 0}},
    {"poi-SampleSS.strict.xlsx",
     {Opens::Yes, "xl/workbook.xml", "Sample Spreadsheet", "Nick Burch", "", 0, 0, 0, 0}},
    {"poi-TestPackageCoreProperiesGetters.docx",
     {Opens::Yes, "word/document.xml", "MyTitle", "MyCreator", "Microsoft Office Word", 0, 1, 0,
      0}},
    {"poi-TestPoiXMLDocumentCorePropertiesGetKeywords.docx",
     {Opens::Yes, "word/document.xml", "Example Word 2010 Document", "Christiaan Fluit",
      "Microsoft Office Word", 0, 1, 0, 1}},
    {"poi-documentProperties.docx",
     {Opens::Yes, "word/document.xml", "Hello World", "Paolo Mottadelli",
      "Microsoft Macintosh Word", 0, 1, 0, 0}},
    {"poi-invalid.xlsx", {Opens::NotAPackage, nullptr, "", "", "", 0, 0, 0, 0}},
    {"poi-link-external-workbook-a.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Apache POI", "Apache POI", 1, 0, 0, 0}},
    {"poi-poc-shared-strings.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Franz Jahn",
      "LibreOffice/4.3.3.2$Linux_X86_64 LibreOffice_project/430m0$Build-2", 1, 0, 0, 0}},
    {"poi-poc-xmlbomb-empty.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Franz Jahn",
      "LibreOffice/4.3.3.2$Linux_X86_64 LibreOffice_project/430m0$Build-2", 1, 0, 0, 0}},
    {"poi-poc-xmlbomb.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Franz Jahn",
      "LibreOffice/4.3.3.2$Linux_X86_64 LibreOffice_project/430m0$Build-2", 1, 0, 0, 0}},
    {"poi-sample.xlsx", {Opens::Yes, "xl/workbook.xml", "", "", "Microsoft Excel", 3, 0, 0, 0}},
    {"poi-sharedhyperlink.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "Joan Pujol Espinar", "Microsoft Excel", 1, 0, 0, 2}},
    {"poi-xxe_in_schema.xlsx",
     {Opens::Yes, "xl/workbook.xml", "", "", "Microsoft Excel", 1, 0, 0, 0}},
    {"pydocx-doc-coreprops.docx",
     {Opens::Yes, "word/document.xml", "Title", "Steve Canny", "Microsoft Macintosh Word", 0, 1, 0,
      0}},
    {"pydocx-doc-no-coreprops.docx",
     {Opens::Yes, "word/document.xml", "", "", "Microsoft Macintosh Word", 0, 1, 0, 0}},
    {"pydocx-having-images.docx",
     {Opens::Yes, "word/document.xml", "", "Steve Canny", "Microsoft Macintosh Word", 0, 5, 0, 0}},
    {"pydocx-hdr-header-footer.docx",
     {Opens::Yes, "word/document.xml", "", "Steve Canny", "Microsoft Office Word", 0, 3, 0, 0}},
    {"pydocx-par-hlink-frags.docx",
     {Opens::Yes, "word/document.xml", "", "", "Microsoft Office Word", 0, 9, 0, 5}},
    {"pydocx-par-hyperlinks.docx",
     {Opens::Yes, "word/document.xml", "", "Steve Canny", "Microsoft Office Word", 0, 3, 0, 4}},
    {"pypptx-ext-rels.pptx",
     {Opens::Yes, "ppt/presentation.xml", "Presentation", "python-pptx",
      "Microsoft Macintosh PowerPoint", 0, 0, 1, 1}},
    {"pypptx-missing_rels_item.pptx",
     {Opens::Yes, "ppt/presentation.xml", "Presentation", "python-pptx",
      "Microsoft Macintosh PowerPoint", 0, 0, 1, 0}},
    {"pypptx-no-core-props.pptx",
     {Opens::Yes, "ppt/presentation.xml", "", "", "Microsoft Macintosh PowerPoint", 0, 0, 1, 0}},
    {"pypptx-prs-properties.pptx",
     {Opens::Yes, "ppt/presentation.xml", "Presentation", "python-pptx",
      "Microsoft Macintosh PowerPoint", 0, 0, 0, 0}},
    {"pypptx-test.pptx",
     {Opens::Yes, "ppt/presentation.xml", "Presentation", "python-pptx",
      "Microsoft Macintosh PowerPoint", 0, 0, 1, 0}},
};

fs::path corpusFolder() {
  return fs::path(SHEETMILL_TEST_DATA_DIR) / "ooxml";
}

// Counts over the whole package, not only the main part: a sheet's links belong to the sheet's own
// relationships.
int countExternalRelationships(const Tessera::TSZipFile& package) {
  int count = 0;
  auto countIn = [&](const Tessera::TSZipFileEntry* source) {
    for (const auto& relationship : package.getRelationships(source)) {
      // The mode's text becomes a number of the name table; a relationship with another mode or
      // none is not counted.
      if (OXName(relationship.targetMode) == OX_MODE_EXTERNAL) ++count;
    }
  };
  // A null source stands for the package itself, whose relationships belong to no part.
  countIn(nullptr);
  for (const auto& entry : package.getEntries())
    countIn(entry.get());
  return count;
}

// Turns the exceptions of open into a value the table can hold. An exception of another type
// passes through and fails the test.
Opens openPackage(CountingReader& reader, const fs::path& path) {
  try {
    reader.open(path.string().c_str());
  } catch (const Tessera::TSZipException&) {
    return Opens::NotAPackage;
  } catch (const Tessera::TSXmlException&) {
    return Opens::MainPartRefused;
  }
  return Opens::Yes;
}

}  // namespace

class CorpusTest : public ::testing::Test {};

// Compares folder and table in both directions. An unlisted file fails the lookup; a listed file
// missing from the folder leaves files smaller than the table, which the final count shows.
TEST_F(CorpusTest, EveryPackageIsListed) {
  int files = 0;
  for (const auto& file : fs::directory_iterator(corpusFolder())) {
    // The folder also holds where each file came from and the licence texts.
    if (file.is_directory() || file.path().extension() == ".md") continue;
    ++files;
    EXPECT_TRUE(kCorpus.count(file.path().filename().string())) << file.path();
  }
  EXPECT_EQ(files, int(kCorpus.size()));
}

// Takes each file that opens as a package through the same steps: compare properties, main part
// and relationships, then walk and compare the counts. A refused main part still goes through all
// of them, with zero counts expected.
TEST_F(CorpusTest, PropertiesPartsAndWalkMatchTheFiles) {
  for (const auto& [file, expected] : kCorpus) {
    SCOPED_TRACE(file);
    CountingReader reader;
    // ASSERT ends the whole test here, because the checks below mean nothing when the file opened
    // differently than expected.
    ASSERT_EQ(openPackage(reader, corpusFolder() / file), expected.opens);
    // Without a package there is nothing to ask, and getPackage is dereferenced below.
    if (expected.opens == Opens::NotAPackage) continue;
    const Tessera::TSValue& core = reader.getCoreProperties();
    EXPECT_EQ(property(core, 1478), expected.title);
    EXPECT_EQ(property(core, 1469), expected.creator);
    EXPECT_EQ(property(reader.getAppProperties(), 1443), expected.application);
    Tessera::TSZipFileEntry* main = reader.getOfficeDocument();
    // Both sides turn a null into an empty name, so a package without a main part compares equal
    // to a null mainPart.
    EXPECT_EQ(main ? utf8(main->getName()) : "", expected.mainPart ? expected.mainPart : "");
    EXPECT_EQ(countExternalRelationships(*reader.getPackage()), expected.externalRelationships);
    reader.parseDocument();
    EXPECT_EQ(reader.sheets, expected.sheets);
    EXPECT_EQ(reader.paragraphs, expected.paragraphs);
    EXPECT_EQ(reader.slides, expected.slides);
  }
}

// Follows the chain from workbook to sheet to link: the walk gives the first sheet's id, the
// workbook resolves it to a part name, a second reader loads that part and its own relationships
// resolve the hyperlink ids.
TEST_F(CorpusTest, SheetHyperlinksLeadToExternalTargets) {
  // The numbers equal the external relationships kCorpus expects for the package. Only the first
  // sheet is read and it need not hold all of them, so they serve as upper bounds.
  const std::map<std::string, int> sheetLinks = {{"calamine-hyperlinks.xlsx", 8},
                                                 {"poi-ExcelWithHyperlinks.xlsx", 3},
                                                 {"poi-sharedhyperlink.xlsx", 2}};
  for (const auto& [file, links] : sheetLinks) {
    SCOPED_TRACE(file);
    CountingReader workbook;
    workbook.open((corpusFolder() / file).string().c_str());
    workbook.parseDocument();
    // Built on workbook and declared after it, so it is destroyed first.
    CountingReader sheet(&workbook);
    // The id has meaning only within the workbook's relationships, so workbook must resolve it,
    // not sheet.
    sheet.loadRelationship(workbook.getRelationshipFromId(workbook.firstSheet));
    ASSERT_NE(sheet.getFileEntry(), nullptr);
    sheet.parseDocument();
    int external = 0;
    for (const icu::UnicodeString& id : sheet.hyperlinkIds) {
      if (sheet.getRelationshipMode(id) != OX_MODE_EXTERNAL) continue;
      ++external;
      EXPECT_FALSE(sheet.getRelationshipFromId(id).isEmpty());
    }
    EXPECT_GE(external, 1);
    EXPECT_LE(external, links);
    // An unknown id has no mode at all, and asking for it is no error.
    EXPECT_EQ(sheet.getRelationshipMode(u"rIdMissing"), OX_EMPTY);
  }
}

// Checks how targets become part names, first for a target written as an absolute path, then for a
// part that has no relationships.
TEST_F(CorpusTest, AbsoluteTargetsAndMissingPartsResolve) {
  CountingReader workbook;
  workbook.open((corpusFolder() / "calamine-table_with_absolute_paths.xlsx").string().c_str());
  workbook.parseDocument();
  // The result carries no leading slash, as entry names in the package have none.
  EXPECT_EQ(utf8(workbook.getRelationshipFromId(workbook.firstSheet)), "xl/worksheets/sheet1.xml");

  // One slide layout has no relationships part at all.
  CountingReader deck;
  deck.open((corpusFolder() / "pypptx-missing_rels_item.pptx").string().c_str());
  CountingReader layout(&deck);
  layout.loadRelationship(u"ppt/slideLayouts/slideLayout11.xml");
  ASSERT_NE(layout.getFileEntry(), nullptr);
  // Both lookups, by id and by name, answer with an empty text when the part has no relationships.
  EXPECT_TRUE(layout.getRelationshipFromId(u"rId1").isEmpty());
  EXPECT_TRUE(layout.getRelationshipFromName(u"slideMaster").isEmpty());
  // The same reader loads a second part, so rId1, empty a moment ago, must now resolve in the new
  // part's relationships.
  layout.loadRelationship(u"ppt/slideLayouts/slideLayout10.xml");
  EXPECT_EQ(utf8(layout.getRelationshipFromId(u"rId1")), "ppt/slideMasters/slideMaster1.xml");
}
