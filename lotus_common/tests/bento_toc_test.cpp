/*
 * Builds small Bento containers in memory, writes each to a temporary file and checks what a walk
 * of its table of contents reports. Walk does that round trip and hands back the status, while a
 * Collector gathers names and value segments separately; the tests join the two afterwards by
 * property name. Sound, re-encoded and damaged containers all take this path, whereas the real
 * files in the last test are opened directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lotus_common/bento_toc.h"
#include "sheetmill/commbase_testing.h"
#include "sheetmill/status.h"
#include "sheetmill_fixtures/bento.h"
#include "sheetmill_fixtures/real_files.h"
#include "sheetmill_fixtures/record_stream.h"

namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using lotus::TocStart;

// Collects what a walk reports.
struct Collector : lotus::TocVisitor {
  std::map<uint32_t, std::string> typeNames, propertyNames;
  std::vector<lotus::ValueSegment> values;

  // The name is copied into the map, so it stays valid after the callback returns. Any name
  // property other than the type one lands in propertyNames, and a second name for the same object
  // replaces the first.
  int onName(uint32_t nameProperty, uint32_t object, std::string_view name) override {
    (nameProperty == lotus::kTypeNameProperty ? typeNames : propertyNames)[object] = name;
    return 0;
  }
  int onValue(CbFile*, const lotus::ValueSegment& segment) override {
    values.push_back(segment);
    return 0;
  }
  // The segments of the values with this property name, in TOC order.
  std::vector<lotus::ValueSegment> segmentsOf(const std::string& property) const {
    // Names are matched only when a test asks, after the walk, so a name may stand before or after
    // its values in the TOC. A value whose property has no recorded name is passed over.
    std::vector<lotus::ValueSegment> found;
    for (const auto& value : values) {
      auto name = propertyNames.find(value.property);
      if (name != propertyNames.end() && name->second == property) found.push_back(value);
    }
    return found;
  }
};

class TempFile {
 public:
  explicit TempFile(const Bytes& content) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("bento-toc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // The stream is a temporary that is closed at the end of this statement, so the content has
    // left its buffer before Walk opens the file by name.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
  }
  ~TempFile() { fs::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

int Walk(const Bytes& content, Collector& collector, TocStart start = TocStart::kObjectRequired,
         bool loopGuard = false) {
  TempFile file(content);
  CbFile* handle = FileOpen(file.path().c_str(), "rb");
  if (!handle) return -1;
  lotus::TocWalkSettings settings;
  settings.start = start;
  // The settings hold only the guard's address, so the guard has to live until WalkToc returns.
  lotus::LoopGuard guard{loopGuard, false};
  settings.loopGuard = &guard;
  int status = lotus::WalkToc(handle, settings, collector);
  EXPECT_EQ(FileTell(handle), 0) << "the walk leaves the file at its start";
  FileClose(handle);
  return status;
}

Bytes Sheet() {
  return Wk4Stream().bof().label(Cell("A1"), "x").eof().bytes();
}

TEST(BentoToc, FindsNamesAndTheSegmentsOfEachValue) {
  Bytes file = BentoBuilder()
                   .worksheet(BentoBuilder::Worksheet::kWk3, Sheet(), {10, 20})
                   .docInfoText("Author", "Ann")
                   .build();
  Collector collector;
  ASSERT_EQ(Walk(file, collector), 0);
  // Two split numbers give three segments of one value: only the first starts it, and the three
  // lengths add up to the whole sheet.
  auto stream = collector.segmentsOf("WK3 Property");
  ASSERT_EQ(stream.size(), 3u);
  EXPECT_TRUE(stream[0].startsValue);
  EXPECT_FALSE(stream[1].startsValue) << "a continuation of the same value";
  EXPECT_EQ(stream[0].offset, 0u);
  EXPECT_EQ(stream[0].length + stream[1].length + stream[2].length, Sheet().size());
  EXPECT_EQ(collector.typeNames[stream[0].type], "WK3");
  EXPECT_EQ(collector.segmentsOf("Doc Info Author").size(), 1u);
}

TEST(BentoToc, WideSegmentsAndNarrowImmediatesReadTheSame) {
  Bytes file = BentoBuilder()
                   .worksheet(BentoBuilder::Worksheet::kLotus123, Sheet())
                   .wideSegments()
                   .narrowImmediates()
                   .build();
  Collector collector;
  ASSERT_EQ(Walk(file, collector), 0);
  auto stream = collector.segmentsOf("123 Property");
  ASSERT_EQ(stream.size(), 1u);
  EXPECT_EQ(stream[0].length, Sheet().size());
}

TEST(BentoToc, ObjectsOutsideTheBoundsDoNotCount) {
  Collector collector;
  Bytes file = BentoBuilder()
                   .worksheet(BentoBuilder::Worksheet::kWk3, Sheet())
                   .idBounds(0x10000, 0x10001)  // only the first name object counts
                   .build();
  ASSERT_EQ(Walk(file, collector), 0);
  EXPECT_EQ(collector.propertyNames.size() + collector.typeNames.size(), 1u);
  EXPECT_TRUE(collector.values.empty());
}

TEST(BentoToc, LongNamesAreCut) {
  std::string longName(80, 'n');
  Bytes file = BentoBuilder().value("T", longName, {1, 2, 3}).build();
  Collector collector;
  ASSERT_EQ(Walk(file, collector), 0);
  ASSERT_EQ(collector.propertyNames.size(), 1u);
  EXPECT_EQ(collector.propertyNames.begin()->second, std::string(63, 'n'));
}

Bytes ContainerWithToc(const TocWriter& toc) {
  return AssembleContainer(Sheet(), toc.bytes());
}

TEST(BentoToc, DamagedContainers) {
  Bytes good = Wk4File(Sheet());
  ContainerLabel label = ReadLabel(good);
  TocWriter startsWithProperty;
  startsWithProperty.property(2, 0).object(1, 2, 0);
  TocWriter nameBeyondTheFile;
  nameBeyondTheFile.object(1, 2, 0).immediate(0x20000).object(0x10000, 24, 0).segment(900000, 8);
  struct Case {
    const char* what;
    Bytes file;
  };
  // The TOC ends where the label begins, so a length one byte greater already overlaps it.
  // 0xFFFFFF00 + 16 still fits in 32 bits, so that offset has to be refused without any sum
  // wrapping round. In the last case the first entry is an object as required, and the fault lies
  // in a segment at 900000, far past the end of the small container.
  const Case cases[] = {
      {"shorter than the label", Bytes(23, 0)},
      {"empty", Bytes{}},
      {"TOC reaching into the label", WithLabel(good, {label.tocOffset, label.tocLength + 1})},
      {"TOC offset beyond the file", WithLabel(good, {0xFFFFFF00, 16})},
      {"empty TOC", WithLabel(good, {label.tocOffset, 0})},
      {"first entry not an object", ContainerWithToc(startsWithProperty)},
      {"name value beyond the file", ContainerWithToc(nameBeyondTheFile)},
  };
  for (const auto& c : cases) {
    Collector collector;
    EXPECT_EQ(Walk(c.file, collector), sheetmill::kStatusInvalidLotusFile) << c.what;
  }
}

TEST(BentoToc, ALenientStartEndsQuietlyOnAStrangeFirstEntry) {
  TocWriter toc;
  // These are the entries DamagedContainers expects to be refused under kObjectRequired; only the
  // start rule differs here.
  toc.property(2, 0).object(1, 2, 0);
  Collector collector;
  EXPECT_EQ(Walk(ContainerWithToc(toc), collector, TocStart::kObjectOrStop), 0);
  EXPECT_TRUE(collector.values.empty());
}

TEST(BentoToc, TheLoopGuardStopsEndlessTables) {
  TocWriter toc;
  toc.object(1, 2, 0);
  for (int entry = 0; entry < 140000; ++entry)
    toc.rawEntry(9, {});
  Collector collector;
  Bytes file = ContainerWithToc(toc);
  // The same bytes are walked twice, so the second call shows that the table itself is acceptable
  // and that only the guard turned the first walk into an error.
  EXPECT_EQ(Walk(file, collector, TocStart::kObjectRequired, true), sheetmill::kStatusMaxLoopCount);
  EXPECT_EQ(Walk(file, collector, TocStart::kObjectRequired, false), 0);
}

TEST(BentoToc, EveryAllocationFailureIsReportedAndReleased) {
  Bytes file = Wk4File(Sheet());
  for (size_t failAt = 1;; ++failAt) {
    Collector collector;
    long before = CommbaseLiveBlocks();
    CommbaseFailAllocation(failAt);
    int status = Walk(file, collector);
    size_t attempts = CommbaseAllocationCount();
    CommbaseFailAllocation(0);
    EXPECT_EQ(CommbaseLiveBlocks(), before) << "allocation " << failAt;
    // Each round fails one later allocation. Fewer attempts than failAt means that the failure was
    // never reached, so this walk ran undisturbed and must succeed. A walk making 5 allocations
    // would report no memory for failAt 1 to 5 and end the loop at 6. This way the test needs no
    // fixed count.
    if (attempts < failAt) {
      EXPECT_EQ(status, 0);
      break;
    }
    EXPECT_EQ(status, sheetmill::kStatusNoMemory) << "allocation " << failAt;
  }
}

TEST(BentoToc, WalksEveryRealFile) {
  for (auto [folder, property] : {std::pair{"wk4", "WK3 Property"}, {"123", "123 Property"}}) {
    for (const fs::path& file : fixtures::RealLotusFiles({folder})) {
      CbFile* handle = FileOpen(file.string().c_str(), "rb");
      ASSERT_NE(handle, nullptr);
      Collector collector;
      lotus::TocWalkSettings settings;
      // EXPECT and not ASSERT: a failed walk must still reach FileClose below.
      EXPECT_EQ(lotus::WalkToc(handle, settings, collector), 0) << file;
      FileClose(handle);
      auto stream = collector.segmentsOf(property);
      ASSERT_FALSE(stream.empty()) << file;
      EXPECT_TRUE(stream[0].startsValue);
    }
  }
}

}  // namespace
