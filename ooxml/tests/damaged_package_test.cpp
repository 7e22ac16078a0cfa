// Damaged packages: every read that stops short says which part and what went wrong, and what
// could be read before the fault is still delivered.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <tessera/ts_exception.h>

#include "package_builder.h"
#include "packlace/oox_document.h"

using namespace OoxCommon;
using namespace packlace_testing;
using domkit_testing::ScopedZip;
using domkit_testing::ZipEntry;

namespace {

constexpr OXNameEnum kSheet = OXNameEnum(25), kRow = OXNameEnum(898);

// Counts the rows of a sheet held as the main part.
class RowCounter : public OoxDocument {
 public:
  int rows = 0;

 protected:
  const OOX_HANDLERMAP* getHandlerMap() const override { return &handlerMap; }

 private:
  void onRow(OoxElement*, bool) { ++rows; }
  static const OOX_HANDLERMAP_ENTRY entries[];
  static const OOX_HANDLERMAP handlerMap;
};

const OOX_HANDLERMAP_ENTRY RowCounter::entries[] = {{kSheet, kRow, oox_handler(&RowCounter::onRow)},
                                                    {OX_EMPTY, OX_EMPTY, nullptr}};
const OOX_HANDLERMAP RowCounter::handlerMap = {&OoxDocument::handlerMap, entries};

// The sheet stands as the main part, so opening the package is enough to walk it without a
// workbook.
const std::string kSheetPart = "xl/worksheets/sheet1.xml";
// Only the opening tag: each test adds the children and the closing tag, or leaves them out to
// damage the part.
const std::string kCoreOpen =
    "<cp:coreProperties "
    "xmlns:cp='http://schemas.openxmlformats.org/package/2006/metadata/core-properties' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/'>";
const std::string kAppOpen =
    "<Properties "
    "xmlns='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties'>";
const std::string kDoctype = "<?xml version='1.0'?>\n<!DOCTYPE r>\n";

// One row to a line, so that a line number in a message tells how many rows came before the
// damage.
std::string rows(int count) {
  std::string xml;
  for (int row = 1; row <= count; ++row)
    xml += "<row r='" + std::to_string(row) + "'/>\n";
  return xml;
}

// A sheet of 4 good rows on lines 2 to 5, then `damage` on line 6.
std::string sheetBrokenBy(const std::string& damage) {
  return "<worksheet xmlns='" + kSheetNs + "'><sheetData>\n" + rows(4) + damage +
         "</sheetData></worksheet>";
}

std::string nested(int depth) {
  std::string xml;
  for (int level = 0; level < depth; ++level)
    xml += "<x>";
  return xml;
}

// The core part is whole and there is no extended part, so a stop comes from the sheet unless a
// test changes more.
PackageParts sheetPackage(const std::string& sheetXml) {
  PackageParts parts;
  parts.mainPart = kSheetPart;
  parts.mainXml = sheetXml;
  parts.coreXml = kCoreOpen + "<dc:title>Kept</dc:title></cp:coreProperties>";
  return parts;
}

// What a reader learns about the package: the first stop met on the way, the rows walked.
struct Reading {
  std::string stop;
  int rows = 0;
};

// Builds the package, swaps in the replaced entries, then opens and walks it. The stop is the
// first fault in a fixed order: main part, package relationships, core properties, extended
// properties.
Reading readPackage(const PackageParts& parts, const std::vector<ZipEntry>& replaced = {}) {
  std::vector<ZipEntry> entries = buildPackage(parts);
  for (const ZipEntry& replacement : replaced) {
    for (ZipEntry& entry : entries) {
      if (entry.name == replacement.name) entry = replacement;
    }
  }
  ScopedZip zip(entries);
  RowCounter reader;
  Reading reading;
  try {
    reader.open(zip.path().c_str());
    reader.parseDocument();
    // Asked after the walk, since a fault deeper in the part shows only once the parser gets
    // there.
    reading.stop = reader.getPartError();
  } catch (const Tessera::TSXmlException& refused) {
    // Where open throws, the walk is skipped and rows stays 0, but the package can still be asked
    // below.
    reading.stop = refused.what();
  }
  reading.rows = reader.rows;
  // The list is built before the loop starts, so all three are read even when a stop is already
  // known; the loop keeps the first message.
  for (const std::string& error :
       {reader.getPackage()->getRelationshipsError(nullptr), reader.getCorePropertiesError(),
        reader.getAppPropertiesError()}) {
    if (reading.stop.empty()) reading.stop = error;
  }
  return reading;
}

struct DamagedCase {
  const char* what;
  PackageParts parts;
  std::vector<ZipEntry> replaced;  // entries written instead of the builder's
  std::string message;             // the start of the stop's message
  std::string detail;              // further text the message holds
  int rows;                        // the good rows before the damage
};

std::vector<DamagedCase> damagedCases() {
  const std::string coreWithDoctype =
      kDoctype + kCoreOpen + "<dc:title>T</dc:title></cp:coreProperties>";
  const std::string relsWithDoctype =
      kDoctype + relationships(relationship("rId1", kRelNs + "/officeDocument", kSheetPart));
  // 8 << 20 is 8,388,608 bytes, which pass a limit of 1000:1 only when they pack into fewer than
  // 8,389 bytes; deflate reaches about 1030:1 at best, hence one repeated character.
  const std::string spaces(8 << 20, ' ');  // deflates about 1000:1
  PackageParts bombedApp = sheetPackage(sheetBrokenBy(""));
  bombedApp.appXml = kAppOpen + spaces + "</Properties>";
  PackageParts bombedSheet =
      sheetPackage("<worksheet xmlns='" + kSheetNs + "'>" + spaces + "</worksheet>");
  PackageParts stoppedCore = sheetPackage(sheetBrokenBy(""));
  stoppedCore.coreXml = kCoreOpen + "<dc:title>T</dc:title><dc:creator>A<dc:creator>";
  return {
      {"truncated mid-element",
       sheetPackage(sheetBrokenBy("<row r='5'><c r='A5")),
       {},
       kSheetPart + ": malformed XML at line ",
       "",
       4},
      {"unclosed tag",
       sheetPackage(sheetBrokenBy("<row r='5'><c>\n")),
       {},
       kSheetPart + ": malformed XML at line 7",
       "",
       5},
      {"bad entity",
       sheetPackage(sheetBrokenBy("<row r='&nothere;'/>")),
       {},
       kSheetPart + ": malformed XML at line 6",
       "nothere",
       4},
      {"deep nesting",
       sheetPackage(sheetBrokenBy(nested(300))),
       {},
       kSheetPart + ": nesting limit: elements nested deeper than 256 levels at line 6",
       "",
       4},
      {"DOCTYPE in the main part",
       sheetPackage(kDoctype + sheetBrokenBy("")),
       {},
       kSheetPart + ": DOCTYPE refused",
       "",
       0},
      {"DOCTYPE in core.xml",
       sheetPackage(sheetBrokenBy("")),
       {{"docProps/core.xml", coreWithDoctype}},
       "docProps/core.xml: DOCTYPE refused",
       "",
       4},
      {"core.xml cut short", stoppedCore, {}, "docProps/core.xml: malformed XML at line 1", "", 4},
      {"DOCTYPE in _rels/.rels",
       sheetPackage(sheetBrokenBy("")),
       {{"_rels/.rels", relsWithDoctype}},
       "_rels/.rels: DOCTYPE refused",
       "",
       0},
      {"property part over the ratio limit",
       bombedApp,
       {},
       "docProps/app.xml: part over the compression ratio limit of 1000:1",
       "declares",
       4},
      {"sheet over the ratio limit",
       bombedSheet,
       {},
       kSheetPart + ": part over the compression ratio limit of 1000:1",
       "",
       0},
  };
}

}  // namespace

TEST(DamagedPackage, EveryStopNamesThePartAndTheFault) {
  for (const DamagedCase& c : damagedCases()) {
    Reading reading = readPackage(c.parts, c.replaced);
    // rfind with position 0 finds the message only at the very start, so 0 means the stop begins
    // with it.
    EXPECT_EQ(reading.stop.rfind(c.message, 0), 0u) << c.what << ": " << reading.stop;
    EXPECT_NE(reading.stop.find(c.detail), std::string::npos) << c.what << ": " << reading.stop;
    // How many the walk delivers depends on how far the parser reads ahead of it.
    EXPECT_LE(reading.rows, c.rows) << c.what;
  }
}

// The control for the cases above: the same sheet with no damage must give no message and exactly
// 4 rows.
TEST(DamagedPackage, WholePackageHasNoStop) {
  Reading reading = readPackage(sheetPackage(sheetBrokenBy("")));
  EXPECT_EQ(reading.stop, "");
  EXPECT_EQ(reading.rows, 4);
}

TEST(DamagedPackage, UnreadablePropertyPartIsNotEmptyOne) {
  PackageParts parts = sheetPackage(sheetBrokenBy(""));
  // The title is closed before the cut and gets stored; creator never meets its end tag, so it
  // does not.
  parts.coreXml = kCoreOpen + "<dc:title>Kept</dc:title><dc:creator>cut";
  ScopedZip zip(buildPackage(parts));
  OoxDocument document;
  document.open(zip.path().c_str());
  // What came before the fault stays readable, and the error says the map is not the whole part.
  EXPECT_FALSE(document.getCoreProperties().getNamedItem(OXName(1478)).isEmpty());
  // The map is no longer empty, so this asks for the error of the first load and reads nothing
  // again.
  EXPECT_NE(document.getCorePropertiesError(), "");
  // An absent part is no error.
  EXPECT_TRUE(document.getAppProperties().isEmpty());
  EXPECT_EQ(document.getAppPropertiesError(), "");
}

TEST(DamagedPackage, RefusedRelatedPartThrowsWithItsName) {
  PackageParts parts;
  parts.extra.push_back({"word/bad.xml", kDoctype + "<r/>"});
  ScopedZip zip(buildPackage(parts));
  OoxDocument document;
  document.open(zip.path().c_str());
  OoxDocument child(&document);
  try {
    child.loadRelationship(u"word/bad.xml");
    FAIL() << "a part with a DOCTYPE loaded";
  } catch (const Tessera::TSXmlException& refused) {
    EXPECT_EQ(std::string(refused.what()).rfind("word/bad.xml: DOCTYPE refused", 0), 0u)
        << refused.what();
  }
}

namespace {

// status is the exit code, or -1 when the tool did not exit by itself, as after a signal.
struct ToolRun {
  int status;
  std::string errors;
};

// Runs ooxml-props on the package, keeping what it says on standard error.
ToolRun runOoxmlProps(const PackageParts& parts) {
  ScopedZip zip(buildPackage(parts));
  const std::string errorsPath = zip.path() + ".errors";
  const std::string command =
      std::string(OOXML_PROPS_PATH) + " '" + zip.path() + "' >/dev/null 2>'" + errorsPath + "'";
  // system returns a wait status, not the exit code: on Linux an exit code of 1 comes back as 256,
  // which the macros below decode to 1.
  const int status = std::system(command.c_str());
  std::ifstream file(errorsPath);
  ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
  std::remove(errorsPath.c_str());
  return run;
}

}  // namespace

// Runs the built tool as a user would and checks its exit code and standard error, since the tests
// above cover only the library.
TEST(DamagedPackage, OoxmlPropsNamesThePartAndExitsWithOne) {
  PackageParts badCore = sheetPackage(sheetBrokenBy(""));
  badCore.coreXml = kDoctype + kCoreOpen + "</cp:coreProperties>";
  struct ToolCase {
    const char* what;
    PackageParts parts;
    int status;
    std::string message;
  } cases[] = {
      {"whole", sheetPackage(sheetBrokenBy("")), 0, ""},
      {"sheet cut short", sheetPackage(sheetBrokenBy("<row r='5'><c r='A5")), 1,
       kSheetPart + ": malformed XML at line 6"},
      {"core.xml with a DOCTYPE", badCore, 1,
       "Core properties: docProps/core.xml: DOCTYPE refused"},
  };
  for (const ToolCase& c : cases) {
    ToolRun run = runOoxmlProps(c.parts);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.errors;
    // A whole package must leave standard error empty; searching for an empty message would pass
    // with any text.
    if (c.message.empty()) {
      EXPECT_EQ(run.errors, "") << c.what;
    } else {
      EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.what << ": " << run.errors;
    }
  }
}
