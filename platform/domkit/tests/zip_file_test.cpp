/*
 * Checks the reading of OOXML packages: finding entries, following relationships from one part to
 * another, and limiting what damaged or oversized entries deliver. The cases write a real archive
 * with ScopedZip and open it by path or from its bytes in memory. Relationships are asked for by
 * source entry, where null stands for the package itself. Two cases patch the finished bytes,
 * because the writer makes only consistent archives. The ScopedZip is declared before the package,
 * since its file is removed when it goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tessera/ts_exception.h"
#include "tessera/ts_zip_file.h"
#include "zip_writer.h"

using namespace Tessera;
using domkit_testing::minimalPackage;
using domkit_testing::ScopedZip;
using domkit_testing::ZipEntry;

namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// The last block is usually short: read() then fails, but gcount() still tells how many bytes
// arrived. A part of 3000 bytes fails the first read with a count of 3000, is appended, and the
// next round ends with a count of 0. Damage ends the loop in the same way, so a caller who cares
// has to test bad() afterwards.
std::string readAll(std::istream* stream) {
  std::string content;
  char buffer[4096];
  while (stream->read(buffer, sizeof buffer) || stream->gcount() > 0) {
    content.append(buffer, std::size_t(stream->gcount()));
  }
  return content;
}

// Each target resolves in its own way from the folder xl/. rId1 is relative, rId2 starts at the
// package root, and rId3 climbs two levels from a folder one level deep and so leaves the package.
// rId4 is external and stays as written. rId5 has dot segments and an escaped space, and comes out
// as xl/theme/theme 1.xml.
const std::string kWorkbookRels =
    "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
    "<Relationship Id='rId1' Type='urn:t/worksheet' Target='worksheets/sheet1.xml'/>"
    "<Relationship Id='rId2' Type='urn:t/styles' Target='/xl/styles.xml'/>"
    "<Relationship Id='rId3' Type='urn:t/escape' Target='../../etc/passwd'/>"
    "<Relationship Id='rId4' Type='urn:t/hyperlink' Target='http://example.com/a#b' "
    "TargetMode='External'/>"
    "<Relationship Id='rId5' Type='urn:t/theme' Target='./theme/../theme/theme%201.xml' "
    "TargetMode='Internal'/>"
    "</Relationships>";

std::vector<ZipEntry> workbookPackage() {
  auto entries = minimalPackage("xl/workbook.xml", "<workbook/>");
  // The relationships of a part lie in a _rels folder beside it, under the part's own name with
  // .rels added; without this exact name they would not be found.
  entries.push_back({"xl/_rels/workbook.xml.rels", kWorkbookRels});
  entries.push_back({"xl/worksheets/sheet1.xml", "<worksheet/>"});
  entries.push_back({"xl/styles.xml", "<styleSheet/>"});
  entries.push_back({"xl/theme/theme 1.xml", "<theme/>"});
  return entries;
}

}  // namespace

TEST(TSZipFile, FindsTheMainPartAndItsRelationships) {
  ScopedZip zip(workbookPackage());
  TSZipFile package(zip.path().c_str());
  TSZipFileEntry* workbook = package.getOfficeDocument();
  ASSERT_NE(workbook, nullptr);
  EXPECT_EQ(utf8(workbook->getName()), "xl/workbook.xml");

  // rId3 has no TargetMode and so reports the default, Internal, even though its target is empty.
  // rId9 does not exist, which shows as an empty mode as well.
  struct Case {
    const char16_t* id;
    const char* target;
    const char* mode;
  } cases[] = {
      {u"rId1", "xl/worksheets/sheet1.xml", "Internal"},
      {u"rId2", "xl/styles.xml", "Internal"},
      {u"rId3", "", "Internal"},  // leaves the package: no target
      {u"rId4", "http://example.com/a#b", "External"},
      {u"rId5", "xl/theme/theme 1.xml", "Internal"},
      {u"rId9", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(package.getRelationshipTargetFromId(c.id, workbook)), c.target) << c.target;
    EXPECT_EQ(utf8(package.getRelationshipTargetMode(c.id, workbook)), c.mode) << c.target;
  }
  EXPECT_EQ(utf8(package.getRelationshipTargetFromType(u"urn:t/styles", workbook)),
            "xl/styles.xml");
  EXPECT_TRUE(
      package.getRelationshipTargetFromId(u"rId4", nullptr).isEmpty());  // not the package's
  EXPECT_NE(package.getFileEntry(u"xl/theme/theme 1.xml"), nullptr);
  // An empty target finds no entry, so the two calls can be chained without a check in between.
  EXPECT_EQ(package.getFileEntry(package.getRelationshipTargetFromId(u"rId3", workbook)), nullptr);
}

TEST(TSZipFile, EntriesByNameIgnoreAsciiCaseAndALeadingSlash) {
  ScopedZip zip(workbookPackage());
  TSZipFile package(zip.path().c_str());
  EXPECT_NE(package.getFileEntry(u"/xl/styles.xml"), nullptr);
  EXPECT_NE(package.getFileEntry(u"XL/Styles.XML"), nullptr);
  EXPECT_EQ(package.getFileEntry(u"xl/none.xml"), nullptr);
  EXPECT_EQ(package.getFileEntry(u""), nullptr);
  // The caller owns the returned stream, hence the unique_ptr.
  std::unique_ptr<std::istream> stream(
      package.getFileEntry(u"xl/styles.xml")->getUncompressedStream(true));
  EXPECT_EQ(readAll(stream.get()), "<styleSheet/>");
}

TEST(TSZipFile, OpensFromAStreamAndFromAUnicodePath) {
  ScopedZip zip(workbookPackage());
  auto* stream = new std::istringstream(zip.bytes());
  // With true the package takes over the stream, so nothing here deletes it. Other cases pass
  // false because their streams are local variables.
  TSZipFile fromStream(stream, true);
  EXPECT_NE(fromStream.getOfficeDocument(), nullptr);
  TSZipFile fromPath(icu::UnicodeString::fromUTF8(zip.path()));
  EXPECT_NE(fromPath.getOfficeDocument(), nullptr);
}

TEST(TSZipFile, RefusesWhatIsNotAPackage) {
  // A valid zip, but without [Content_Types].xml it does not count as a package.
  ScopedZip withoutTypes(std::vector<ZipEntry>{{"_rels/.rels", "<Relationships/>"}});
  EXPECT_THROW(TSZipFile(withoutTypes.path().c_str()), TSZipException);
  std::istringstream notZip("this is not a zip file at all");
  EXPECT_THROW(TSZipFile(&notZip, false), TSZipException);
  EXPECT_THROW(TSZipFile("/nonexistent/package.xlsx"), TSZipException);
  // The cast keeps the null on the overload that takes a path.
  EXPECT_THROW(TSZipFile(static_cast<const char*>(nullptr)), TSZipException);
}

// The content types alone are enough to open a package. A missing _rels/.rels is no error: there
// is simply no main part and an empty list.
TEST(TSZipFile, PackageWithoutRelationshipsHasNoMainPart) {
  ScopedZip zip(std::vector<ZipEntry>{{"[Content_Types].xml", "<Types/>"}});
  TSZipFile package(zip.path().c_str());
  EXPECT_EQ(package.getOfficeDocument(), nullptr);
  EXPECT_TRUE(package.getRelationships(nullptr).empty());
}

TEST(TSZipFile, BrokenRelationshipsKeepWhatWasReadBeforeTheFault) {
  ScopedZip zip(std::vector<ZipEntry>{
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels", "<Relationships><Relationship Id='a' Type='t' Target='x.xml'/><Relation"}});
  TSZipFile package(zip.path().c_str());
  // The first relationship was complete before the cut, so it still answers. No entry x.xml exists
  // in this archive, and the target is given all the same.
  EXPECT_EQ(utf8(package.getRelationshipTargetFromId(u"a", nullptr)), "x.xml");
  // The message starts with the name of the part at fault; the rest of the parser's wording is
  // left open.
  EXPECT_EQ(package.getRelationshipsError(nullptr).rfind("_rels/.rels: malformed XML at line 1", 0),
            0u)
      << package.getRelationshipsError(nullptr);
}

TEST(TSZipFile, RelationshipsErrorIsEmptyForWholeOrAbsentParts) {
  ScopedZip zip(minimalPackage("word/document.xml", "<w/>"));
  TSZipFile package(zip.path().c_str());
  EXPECT_EQ(package.getRelationshipsError(nullptr), "");
  // The first call asks about a relationships part that is whole, this one about a main part that
  // has none; neither counts as an error.
  EXPECT_EQ(package.getRelationshipsError(package.getOfficeDocument()), "");
}

TEST(TSZipFile, BombsGiveNoStream) {
  std::string zeros(8 << 20, '\0');  // deflates about 1000:1
  ScopedZip zip(std::vector<ZipEntry>{{"[Content_Types].xml", "<Types/>"}, {"bomb.xml", zeros}});
  TSZipFile package(zip.path().c_str());
  TSZipFileEntry* bomb = package.getFileEntry(u"bomb.xml");
  ASSERT_NE(bomb, nullptr);
  // Makes sure the archive really exceeds the limit, so that the null stream below has the
  // expected cause.
  EXPECT_GT(bomb->getSize() / bomb->getCompressedSize(), TSZipFile::kMaxCompressionRatio);
  EXPECT_EQ(bomb->getUncompressedStream(false), nullptr);
  EXPECT_EQ(bomb->getStreamError().rfind("part over the compression ratio limit of 1000:1", 0), 0u)
      << bomb->getStreamError();
  // The error is kept per entry: refusing the bomb leaves the others without one.
  EXPECT_EQ(package.getFileEntry(u"[Content_Types].xml")->getStreamError(), "");
}

TEST(TSZipFile, DamagedEntryDataEndsTheStreamWithAnError) {
  std::string data(4000, 'x');
  // Varied letters (a, p, e, t and so on) give the search below something more distinctive than
  // one repeated byte.
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = char('a' + (i * 7919) % 26);
  // Stored without compression, so the content appears literally in the archive and can be found
  // there.
  ScopedZip zip(
      std::vector<ZipEntry>{{"[Content_Types].xml", "<Types/>"}, {"part.xml", data, true}});
  std::string bytes = zip.bytes();
  std::size_t at = bytes.find(data.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  // Offset 1000 lies well inside the 4000 bytes of data, so the headers stay intact and the entry
  // still opens.
  bytes[at + 1000] ^= 0x55;  // the stored data no longer matches its CRC
  std::istringstream stream(bytes);
  TSZipFile package(&stream, false);
  std::unique_ptr<std::istream> entry(
      package.getFileEntry(u"part.xml")->getUncompressedStream(true));
  ASSERT_NE(entry, nullptr);
  readAll(entry.get());
  // The checksum can be compared only once the data has been read. bad() is the signal to test,
  // because a normal end sets only the eof and fail bits.
  EXPECT_TRUE(entry->bad());
}

namespace {

// The package's bytes with the uncompressed size of its last central-directory entry replaced.
std::string withDeclaredSize(std::string bytes, std::uint32_t size) {
  // PK 01 02 opens a central-directory entry, and rfind() picks the last one, so the part to
  // change has to be written last.
  std::size_t entry = bytes.rfind(std::string("PK\x01\x02", 4));
  // The field starts 24 bytes into the entry and is little-endian: a size of 1000, or 0x3E8, is
  // written as E8 03 00 00.
  for (int i = 0; i < 4; ++i)
    bytes[entry + 24 + i] = char((size >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace

TEST(TSZipFile, DeclaredSizesAreNotTrusted) {
  std::string data(3000, 'x');
  ScopedZip zip(std::vector<ZipEntry>{{"[Content_Types].xml", "<Types/>"}, {"part.xml", data}});

  std::istringstream huge(withDeclaredSize(zip.bytes(), 0x7FFFFFFF));
  TSZipFile hugePackage(&huge, false);
  // The declared 2147483647 bytes exceed the limit of 1073741824, so the entry is refused although
  // its real data is only 3000 bytes.
  EXPECT_EQ(hugePackage.getFileEntry(u"part.xml")->getUncompressedStream(false), nullptr);
  EXPECT_EQ(hugePackage.getFileEntry(u"part.xml")->getStreamError(),
            "part over the size limit of 1073741824 bytes (declares 2147483647)");

  // Declared shorter than the data: nothing past the declared end is delivered.
  std::istringstream shorter(withDeclaredSize(zip.bytes(), 1000));
  TSZipFile shortPackage(&shorter, false);
  std::unique_ptr<std::istream> stream(
      shortPackage.getFileEntry(u"part.xml")->getUncompressedStream(true));
  ASSERT_NE(stream, nullptr);
  // An upper bound and not an equality, so the stream may also stop earlier when it notices the
  // mismatch.
  EXPECT_LE(readAll(stream.get()).size(), 1000u);
}
