/*
 * Checks the shared name table, the typed values and the counting pointer. A name is a small
 * handle that stands for a string, so its tests ask that equal strings give equal handles, also
 * across threads. The value tests parse text into types and check that a copied map is
 * independent. The pointer test counts destructor calls to see when an object goes.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tessera/ts_name.h"
#include "tessera/ts_object.h"
#include "tessera/ts_value.h"

using namespace Tessera;

TEST(TSNameTable, EmptyStringIsNameZeroAndNamesRoundTrip) {
  EXPECT_EQ(TSNameTable::getSharedNameEnum(TSEmptyString::EMPTY_VALUE), TSName(0));
  TSName title = TSNameTable::getSharedNameEnum(u"title");
  EXPECT_FALSE(title.isEmpty());
  EXPECT_EQ(TSNameTable::getSharedNameEnum(u"title"), title);
  EXPECT_EQ(TSNameTable::getSharedNameEnumUtf8("title"), title);
  EXPECT_NE(TSNameTable::getSharedNameEnum(u"Title"), title);  // case-sensitive
  EXPECT_EQ(TSNameTable::getSharedNameString(title), icu::UnicodeString(u"title"));
  // A handle that was not given out by the table yields the empty string instead of failing.
  EXPECT_EQ(TSNameTable::getSharedNameString(TSName(0xFFFFFFF0u)), TSEmptyString::EMPTY_VALUE);
}

TEST(TSNameTable, ThreadsInterningTheSameNamesAgree) {
  // Sized before the threads start, so each one writes its own existing slot and no lock is
  // needed; the slots are read after the joins.
  std::vector<TSName> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < 2000; ++i) {
        icu::UnicodeString name = u"threaded-";
        name.append(icu::UnicodeString::fromUTF8(std::to_string(i)));
        TSName interned = TSNameTable::getSharedNameEnum(name);
        if (i == 1999) seen[t] = interned;
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  for (TSName name : seen)
    EXPECT_EQ(name, seen[0]);
}

// One row: the input, the type it must get, and the text it must print back, which can differ from
// the input.
struct ParseCase {
  const char16_t* text;
  TSValue::Type type;
  const char16_t* asText;
};

TEST(TSValue, ParseGivesTypedValues) {
  // The whole text has to fit a type or it stays a String, as with "12 pages". "12.0000" prints as
  // 12 but remains a Number. Twenty nines exceed a 64-bit integer and become a Number near 1e+20,
  // while 1e999 is too large even for a double and stays text.
  const ParseCase cases[] = {
      {u"12", TSValue::Type::Integer, u"12"},
      {u"-7", TSValue::Type::Integer, u"-7"},
      {u"+3", TSValue::Type::Integer, u"3"},
      {u"12.0000", TSValue::Type::Number, u"12"},
      {u"1e3", TSValue::Type::Number, u"1000"},
      {u"true", TSValue::Type::Boolean, u"true"},
      {u"false", TSValue::Type::Boolean, u"false"},
      {u"True", TSValue::Type::String, u"True"},
      {u"12 pages", TSValue::Type::String, u"12 pages"},
      {u"0x10", TSValue::Type::String, u"0x10"},
      {u"inf", TSValue::Type::String, u"inf"},
      {u"1e999", TSValue::Type::String, u"1e999"},
      {u"99999999999999999999", TSValue::Type::Number, u"1e+20"},
      {u"", TSValue::Type::Empty, u""},
  };
  for (const ParseCase& c : cases) {
    TSValue value = TSValue::parse(c.text);
    EXPECT_EQ(value.getType(), c.type) << icu::UnicodeString(c.text).length();
    EXPECT_EQ(value.toString(), icu::UnicodeString(c.asText));
  }
  EXPECT_EQ(TSValue::parse(u"12").toInteger(), 12);
  EXPECT_EQ(TSValue::parse(u"1e300").toInteger(), 0);  // out of range, not undefined
}

TEST(TSValue, MapsAreCopiedByValue) {
  TSName a = TSNameTable::getSharedNameEnum(u"a");
  TSName b = TSNameTable::getSharedNameEnum(u"b");
  TSValue map;
  // A default-made value turns into a map with its first named item, unlike the String further
  // down, which ignores the call.
  map.setNamedItem(a, TSValue(u"one"));
  TSValue copy = map;
  copy.setNamedItem(b, TSValue(u"two"));
  EXPECT_EQ(map.getLength(), 1u);
  EXPECT_EQ(copy.getLength(), 2u);
  EXPECT_EQ(copy.getNamedItem(a).toString(), icu::UnicodeString(u"one"));
  EXPECT_TRUE(map.getNamedItem(b).isEmpty());
  TSValue text(u"x");
  text.setNamedItem(a, TSValue(u"y"));  // not a map: unchanged
  EXPECT_EQ(text.getType(), TSValue::Type::String);
  EXPECT_TRUE(text.getNamedItem(a).isEmpty());
}

namespace {
struct Counted : TSObject {
  explicit Counted(int& deaths) : deaths(deaths) {}
  ~Counted() override { ++deaths; }
  // A reference, so the counter must outlive the object and can still be read after the deletion.
  int& deaths;
};
}  // namespace

TEST(TSPtr, LastReferenceDeletesTheObject) {
  int deaths = 0;
  {
    TSPtr<Counted> first(new Counted(deaths));
    // Both pointers share one count although their types differ, and the virtual destructor lets
    // the last TSObject pointer run ~Counted().
    TSPtr<TSObject> second = first;
    EXPECT_EQ(first->getRefCount(), 2);
    first.reset();
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}
