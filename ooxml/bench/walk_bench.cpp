// Walks the first sheet of a workbook two ways, for walk_bench.sh to time and weigh:
//   ooxml_walk_bench packlace FILE   the handler walk, autoRemove on, a handler for every cell
//   ooxml_walk_bench reader FILE     libxml2's xmlTextReader over the same part, building nothing
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <libxml/xmlreader.h>
#include <packlace/oox_document.h>
#include <zip.h>

using namespace OoxCommon;

namespace {

// Times one of two walks over a sheet and prints what it counted and the seconds taken. main picks
// the walk by its first argument: the exact word "reader" selects walkWithReader, and any other
// word runs walkWithPacklace. The packlace walk needs two documents, one to find the sheet through
// the workbook part and one to walk it. Both walks return 0 only if they counted something, and
// main passes that on as the exit status.
constexpr OXNameEnum kSpreadsheetMl = OXNameEnum(25);

// Serves for both parts: onSheet collects from the workbook part, onRow and onCell count in the
// sheet part.
class CellCounter : public OoxDocument {
 public:
  using OoxDocument::OoxDocument;
  long cells = 0, rows = 0;
  icu::UnicodeString firstSheet;

 protected:
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }

 private:
  void onSheet(OoxElement* sheet, bool) {
    // An empty string means no id yet, so a sheet element without the attribute leaves the place
    // to the next one.
    if (firstSheet.isEmpty()) {
      firstSheet = sheet->getAttributeNS(OXName(17), OXName(302)).toString();
    }
  }
  void onRow(OoxElement*, bool) { ++rows; }
  void onCell(OoxElement*, bool) { ++cells; }

  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

const OOX_HANDLERMAP_ENTRY CellCounter::entries[] = {
    {kSpreadsheetMl, OXNameEnum(919), oox_handler(&CellCounter::onSheet)},
    {kSpreadsheetMl, OXNameEnum(898), oox_handler(&CellCounter::onRow)},
    {kSpreadsheetMl, OXNameEnum(662), oox_handler(&CellCounter::onCell)},
    {OX_EMPTY, OX_EMPTY, nullptr},
};
const OOX_HANDLERMAP CellCounter::handlerMap = {&OoxDocument::handlerMap, entries};

int walkWithPacklace(const char* path) {
  CellCounter workbook;
  workbook.open(path);
  workbook.parseDocument();
  // Shares workbook's package, so it must be destroyed first; declaring it second ensures that.
  CellCounter sheet(&workbook);
  // The id is resolved against the part workbook holds, so workbook must still hold its main part
  // here.
  sheet.loadRelationship(workbook.getRelationshipFromId(workbook.firstSheet));
  sheet.setAutoRemove(true);
  sheet.parseDocument();
  std::printf("packlace: %ld rows, %ld cells\n", sheet.rows, sheet.cells);
  return sheet.cells > 0 ? 0 : 1;
}

int readZipEntry(void* file, char* buffer, int length) {
  // libxml2 expects the byte count, 0 at the end and -1 on error, which is what zip_fread returns.
  return int(zip_fread(static_cast<zip_file_t*>(file), buffer, zip_uint64_t(length)));
}

int walkWithReader(const char* path) {
  int error = 0;
  zip_t* archive = zip_open(path, ZIP_RDONLY, &error);
  zip_file_t* file = archive ? zip_fopen(archive, "xl/worksheets/sheet1.xml", 0) : nullptr;
  if (file == nullptr) return 1;
  // With no close callback, the reader leaves the file open for zip_fclose below.
  xmlTextReaderPtr reader =
      xmlReaderForIO(readZipEntry, nullptr, file, nullptr, nullptr, XML_PARSE_NONET);
  long elements = 0;
  while (xmlTextReaderRead(reader) == 1) {
    // End tags arrive as a different node type, so <row><c/></row> adds 2, not 3.
    if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT) ++elements;
  }
  xmlFreeTextReader(reader);
  zip_fclose(file);
  zip_discard(archive);
  std::printf("reader: %ld elements\n", elements);
  return elements > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ooxml_walk_bench packlace|reader FILE\n");
    return 2;
  }
  // The measured span includes opening the archive and decompressing, not just the walk.
  auto start = std::chrono::steady_clock::now();
  int status =
      std::strcmp(argv[1], "reader") == 0 ? walkWithReader(argv[2]) : walkWithPacklace(argv[2]);
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%s: %.2f s\n", argv[1], seconds.count());
  return status;
}
