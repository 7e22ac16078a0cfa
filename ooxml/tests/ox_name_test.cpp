/*
 * Fixes the contract of the OXName table: which number a string has, that strings, domkit names
 * and values convert back to the same number, and that whatever is outside the table becomes the
 * empty name 0. Handler tables and property lookups use bare numbers, so moving an entry would
 * break them without a compile error.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "packlace/ox_name.h"

using namespace OoxCommon;

namespace {
std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}
}  // namespace

TEST(OXName, KnownNamesHaveTheirFixedNumbers) {
  // Neighbouring numbers such as 630 and 631 or 991 and 992 reveal an entry inserted or dropped in
  // between. The last rows show that matching is exact: "title" is 1478, but "Title" and "title "
  // give 0.
  const struct {
    const char16_t* name;
    std::uint32_t index;
  } cases[] = {
      {u"http://schemas.openxmlformats.org/drawingml/2006/chart", 1},
      {u"http://schemas.openxmlformats.org/wordprocessingml/2006/main", 26},
      {u"http://purl.org/dc/elements/1.1/", 33},
      {u"http://purl.org/dc/terms/", 34},
      {u"http://www.w3.org/2001/XMLSchema-instance", 36},
      {u"abstractNum", 37},
      {u"category", 100},
      {u"description", 158},
      {u"id", 302},
      {u"p", 404},
      {u"zoom", 630},
      {u"textpath", 631},
      {u"inline", 650},
      {u"alignment", 651},
      {u"c", 662},
      {u"xmlPr", 991},
      {u"anim", 992},
      {u"xfrm", 1186},
      {u"accent1", 1187},
      {u"xml", 1442},
      {u"Application", 1443},
      {u"Words", 1465},
      {u"contentStatus", 1466},
      {u"title", 1478},
      {u"version", 1479},
      {u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument", 1480},
      {u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/", 1483},
      {u"Internal", 1484},
      {u"External", 1485},
      {u"Title", 0},
      {u"", 0},
      {u"title ", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::uint32_t(OXName(icu::UnicodeString(c.name))), c.index)
        << utf8(icu::UnicodeString(c.name));
  }
}

TEST(OXName, EveryEntryRoundTripsThroughStringsAndDomkitNames) {
  std::set<std::string> seen;
  // Starts at 0, so the empty name has to survive the round trip too.
  for (int index = 0; index < int(OX_NAME_COUNT); ++index) {
    OXName name{OXNameEnum(index)};
    EXPECT_EQ(OXName(name.toString()), name) << index;
    Tessera::TSName domkit = name;
    EXPECT_EQ(OXName(domkit), name) << index;
    EXPECT_EQ(OXName(Tessera::TSValue(name.toString())), name) << index;
    // insert reports false for a string already seen; two entries with equal text could not both
    // map back to their own number.
    EXPECT_TRUE(seen.insert(utf8(name.toString())).second) << "duplicate at " << index;
  }
  EXPECT_TRUE(OXName().toString().isEmpty());
  EXPECT_EQ(Tessera::TSName(OXName()), Tessera::TSName(0));
}

TEST(OXName, NamesOutsideTheTableAreEmpty) {
  EXPECT_TRUE(OXName(Tessera::TSNameTable::getSharedNameEnum(u"notAnOoxmlName")).isEmpty());
  EXPECT_TRUE(OXName(Tessera::TSValue()).isEmpty());
  // A number inside a value is not taken as a table index: 12 gives the empty name, not entry 12.
  EXPECT_TRUE(OXName(Tessera::TSValue(std::int64_t(12))).isEmpty());
  // Valid numbers run from 0 to OX_NAME_COUNT - 1; this and the next check sit just outside both
  // ends.
  EXPECT_TRUE(OXName(-1).isEmpty());
  EXPECT_TRUE(OXName(int(OX_NAME_COUNT)).isEmpty());
  OXName wild{OXNameEnum(99999)};  // a number cast in from outside: no read past the table
  EXPECT_TRUE(wild.toString().isEmpty());
}

TEST(OXName, ComparesAndCopiesByNumber) {
  EXPECT_TRUE(OXName(1478) == OXNameEnum(1478));
  EXPECT_TRUE(OXName(1478) != OXName(1477));
  EXPECT_TRUE(OXName(1478) != OXNameEnum(1477));
  // A name looked up by its text equals one made from its number.
  EXPECT_TRUE(OXName(1478) == OXName(icu::UnicodeString(u"title")));
  OXName copy;
  copy = OXName(1484);
  EXPECT_EQ(utf8(copy.toString()), "Internal");
  EXPECT_EQ(utf8(OXName(1483).toString()),
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
}
