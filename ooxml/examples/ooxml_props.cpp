// ooxml-props: prints the core and extended properties of OOXML packages and counts what a small
// reader finds in each: the rows and cells of a workbook's first sheet, the paragraphs and tables
// of a word-processing document, the slides and the shapes on the first slide of a presentation.
// Whatever could not be read is named on standard error (the part and what went wrong), and the
// exit status is then 1.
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

// Says on standard error what could not be read, naming the file; the file then counts as
// failed.
class Problems {
 public:
  explicit Problems(const char* path) : path_(path) {}
  void note(const std::string& what, const std::string& error) {
    if (error.empty()) return;
    std::fflush(stdout);  // keep the messages in step with the report
    std::fprintf(stderr, "ooxml-props: %s: %s%s\n", path_, what.c_str(), error.c_str());
    status_ = 1;
  }
  int status() const { return status_; }

 private:
  const char* path_;
  int status_ = 0;
};

// The top-level entries of a property map; the nested per-namespace maps repeat them. A part
// that could not be read is called unreadable, whatever came before the fault.
void printProperties(const char* heading, const TSValue& properties, const std::string& error,
                     Problems& problems) {
  if (!error.empty()) {
    std::printf("%s: unreadable\n", heading);
    problems.note(std::string(heading) + ": ", error);
    return;
  }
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

void printChildPart(MainPartReader& main, Problems& problems) {
  problems.note("", main.getPackage()->getRelationshipsError(main.getFileEntry()));
  if (main.firstChildPart.isEmpty()) return;
  icu::UnicodeString target = main.getRelationshipFromId(main.firstChildPart);
  const char* kind = main.sheets > 0 ? "sheet" : "slide";
  ChildPartReader child(&main);
  try {
    child.loadRelationship(target);
  } catch (const Tessera::TSXmlException& error) {
    std::printf("First %s: unreadable\n", kind);
    problems.note(std::string("first ") + kind + " refused: ", error.what());
    return;
  }
  if (child.getFileEntry() == nullptr) {
    std::printf("First %s: missing part %s\n", kind, utf8(target).c_str());
    return;
  }
  child.parseDocument();
  std::string stopped = child.getPartError().empty() ? "" : " (read only up to a fault)";
  if (main.sheets > 0) {
    std::printf("First sheet: %s: %ld rows, %ld cells%s\n", utf8(target).c_str(), child.rows,
                child.cells, stopped.c_str());
  } else {
    std::printf("First slide: %s: %ld shapes%s\n", utf8(target).c_str(), child.shapes,
                stopped.c_str());
  }
  problems.note("", child.getPartError());
}

void printMainPart(MainPartReader& main, Problems& problems) {
  main.parseDocument();
  std::printf("Main part: %s%s\n", utf8(main.getFileEntry()->getName()).c_str(),
              main.getPartError().empty() ? "" : " (read only up to a fault)");
  if (main.sheets > 0) std::printf("Sheets: %ld\n", main.sheets);
  if (main.slides > 0) std::printf("Slides: %ld\n", main.slides);
  if (main.paragraphs > 0 || main.tables > 0) {
    std::printf("Paragraphs: %ld, tables: %ld\n", main.paragraphs, main.tables);
  }
  problems.note("", main.getPartError());
  printChildPart(main, problems);
}

int report(const char* path) {
  std::printf("== %s\n", path);
  Problems problems(path);
  MainPartReader main;
  bool mainRefused = false;
  try {
    main.open(path);
  } catch (const Tessera::TSZipException& error) {
    problems.note("", error.what());
    return problems.status();
  } catch (const Tessera::TSException& error) {
    problems.note("main part refused: ", error.what());
    mainRefused = true;
  }
  problems.note("", main.getPackage()->getRelationshipsError(nullptr));
  printProperties("Core properties", main.getCoreProperties(), main.getCorePropertiesError(),
                  problems);
  printProperties("Extended properties", main.getAppProperties(), main.getAppPropertiesError(),
                  problems);
  if (mainRefused) {
    std::printf("Main part: unreadable\n");
  } else if (main.getFileEntry() == nullptr) {
    std::printf("Main part: none\n");
  } else {
    printMainPart(main, problems);
  }
  return problems.status();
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
