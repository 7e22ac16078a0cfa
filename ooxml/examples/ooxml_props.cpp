// ooxml-props: prints the core and extended properties of OOXML packages and counts what a small
// reader finds in each: the rows and cells of a workbook's first sheet, the paragraphs and tables
// of a word-processing document, the slides and the shapes on the first slide of a presentation.
//
//   ooxml-props FILE...
#include <cstdio>
#include <exception>
#include <string>

#include <packlace/oox_document.h>
#include <tessera/ts_exception.h>

using namespace OoxCommon;
using Tessera::TSName;
using Tessera::TSValue;

namespace {

constexpr OXNameEnum kSpreadsheetMl = OXNameEnum(25), kPresentationMl = OXNameEnum(23),
                     kWordprocessingMl = OXNameEnum(26), kRelationships = OXNameEnum(17);
constexpr OXNameEnum kId = OXNameEnum(302);

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// Reads the main part: remembers the first sheet or slide and counts what it is asked to.
class MainPartReader : public OoxDocument {
 public:
  icu::UnicodeString firstChildPart;  // relationship Id of the first sheet or slide
  long paragraphs = 0, tables = 0, slides = 0, sheets = 0;

 protected:
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }

 private:
  void onSheet(OoxElement* sheet, bool) {
    if (sheets++ == 0)
      firstChildPart = sheet->getAttributeNS(kRelationships, OXName(kId)).toString();
  }
  void onSlide(OoxElement* slide, bool) {
    if (slides++ == 0)
      firstChildPart = slide->getAttributeNS(kRelationships, OXName(kId)).toString();
  }
  void onParagraph(OoxElement*, bool) { ++paragraphs; }
  void onTable(OoxElement*, bool) { ++tables; }

  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

const OOX_HANDLERMAP_ENTRY MainPartReader::entries[] = {
    {kSpreadsheetMl, OXNameEnum(919), oox_handler(&MainPartReader::onSheet)},
    {kPresentationMl, OXNameEnum(1135), oox_handler(&MainPartReader::onSlide)},
    {kWordprocessingMl, OXNameEnum(404), oox_handler(&MainPartReader::onParagraph)},
    {kWordprocessingMl, OXNameEnum(544), oox_handler(&MainPartReader::onTable)},
    {OX_EMPTY, OX_EMPTY, nullptr},
};
const OOX_HANDLERMAP MainPartReader::handlerMap = {&OoxDocument::handlerMap, entries};

// Reads a sheet or a slide that the main part points to.
class ChildPartReader : public OoxDocument {
 public:
  using OoxDocument::OoxDocument;
  long rows = 0, cells = 0, shapes = 0;

 protected:
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }

 private:
  void onRow(OoxElement*, bool) { ++rows; }
  void onCell(OoxElement*, bool) { ++cells; }
  void onShape(OoxElement*, bool) { ++shapes; }

  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

const OOX_HANDLERMAP_ENTRY ChildPartReader::entries[] = {
    {kSpreadsheetMl, OXNameEnum(898), oox_handler(&ChildPartReader::onRow)},
    {kSpreadsheetMl, OXNameEnum(662), oox_handler(&ChildPartReader::onCell)},
    {kPresentationMl, OXNameEnum(1153), oox_handler(&ChildPartReader::onShape)},
    {OX_EMPTY, OX_EMPTY, nullptr},
};
const OOX_HANDLERMAP ChildPartReader::handlerMap = {&OoxDocument::handlerMap, entries};

// The top-level entries of a property map; the nested per-namespace maps repeat them.
void printProperties(const char* heading, const TSValue& properties) {
  std::printf("%s:\n", heading);
  const TSValue::Map* map = properties.getMap();
  if (map == nullptr) {
    std::printf("  (none)\n");
    return;
  }
  for (const auto& [name, value] : *map) {
    if (value.isMap()) continue;
    std::printf("  %s: %s\n", utf8(Tessera::TSNameTable::getSharedNameString(name)).c_str(),
                utf8(value.toString()).c_str());
  }
}

void printChildPart(MainPartReader& main) {
  if (main.firstChildPart.isEmpty()) return;
  icu::UnicodeString target = main.getRelationshipFromId(main.firstChildPart);
  ChildPartReader child(&main);
  child.loadRelationship(target);
  if (child.getFileEntry() == nullptr) {
    std::printf("First %s: missing part %s\n", main.sheets > 0 ? "sheet" : "slide",
                utf8(target).c_str());
    return;
  }
  child.parseDocument();
  if (main.sheets > 0) {
    std::printf("First sheet: %s: %ld rows, %ld cells\n", utf8(target).c_str(), child.rows,
                child.cells);
  } else {
    std::printf("First slide: %s: %ld shapes\n", utf8(target).c_str(), child.shapes);
  }
}

int report(const char* path) {
  std::printf("== %s\n", path);
  std::fflush(stdout);  // keep messages on standard error in step with the report
  MainPartReader main;
  try {
    main.open(path);
  } catch (const Tessera::TSZipException& error) {
    std::fprintf(stderr, "ooxml-props: %s: %s\n", path, error.what());
    return 1;
  } catch (const Tessera::TSException& error) {
    std::fprintf(stderr, "ooxml-props: %s: main part refused: %s\n", path, error.what());
  }
  printProperties("Core properties", main.getCoreProperties());
  printProperties("Extended properties", main.getAppProperties());
  if (main.getFileEntry() == nullptr) {
    std::printf("Main part: none\n");
    return 0;
  }
  main.parseDocument();
  std::printf("Main part: %s\n", utf8(main.getFileEntry()->getName()).c_str());
  if (main.sheets > 0) std::printf("Sheets: %ld\n", main.sheets);
  if (main.slides > 0) std::printf("Slides: %ld\n", main.slides);
  if (main.paragraphs > 0 || main.tables > 0) {
    std::printf("Paragraphs: %ld, tables: %ld\n", main.paragraphs, main.tables);
  }
  printChildPart(main);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ooxml-props FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    try {
      status |= report(argv[i]);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "ooxml-props: %s: %s\n", argv[i], error.what());
      status = 1;
    }
  }
  return status;
}
