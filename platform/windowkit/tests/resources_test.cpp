/*
 * Checks how resource names are looked up: first in the archive that was set, then in the skin
 * folder. The archive can be read whole when it is set or entry by entry on demand, and this
 * decides which call reports a bad entry. Other tests cover archives that cannot be opened, names
 * that lead out of the skin, and a switch of archive while other threads read.
 */
#include "windowkit/resources.h"

#include <QFile>
#include <atomic>
#include <thread>
#include <vector>

#include "skin_fixture.h"

namespace windowkit {
namespace {

using testing::SkinTest;

// The parameter is the cached flag of SetResourceArchive, so each TEST_P below runs in both modes.
class ResourcesTest : public SkinTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResourcesTest, ArchiveComesBeforeFolderWhichIsTheFallBack) {
  const bool cached = GetParam();
  WriteSkinFile("both.xml", "from folder");
  WriteSkinFile("folder_only.xml", "folder only");
  WriteArchive("skin_en.zip", {{"both.xml", "from archive"}, {"sub/inner.qss", "inner"}});

  QString error;
  ASSERT_TRUE(SetResourceArchive("skin_en.zip", cached, &error)) << error.toStdString();
  EXPECT_EQ(ResourceArchive(), Root() / "skin_en.zip");  // beside the skin folder
  EXPECT_EQ(ReadResource("both.xml"), QByteArray("from archive"));
  EXPECT_EQ(ReadResource("folder_only.xml"), QByteArray("folder only"));
  EXPECT_EQ(ReadResource("sub/inner.qss"), QByteArray("inner"));
}

TEST_P(ResourcesTest, EntryLargerThanASkinFileIsRefused) {
  const bool cached = GetParam();
  // One byte over the limit of 8388608. The zeros pack down to very little, so the refusal must go
  // by the unpacked size, not by that of the archive.
  const auto path = WriteArchive("big.zip", {{"huge.png", QByteArray(8 * 1024 * 1024 + 1, '\0')}});
  QString error;
  // A cached archive has its entries read while it is being set, so the oversized one fails there.
  // Uncached, setting succeeds and the error waits for the first read.
  if (cached) {
    EXPECT_FALSE(SetResourceArchive(path, true, &error));
  } else {
    ASSERT_TRUE(SetResourceArchive(path, false, &error)) << error.toStdString();
    EXPECT_FALSE(ReadResource("huge.png", &error));
  }
  EXPECT_TRUE(error.contains("huge.png")) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CachedAndUncached, ResourcesTest, ::testing::Bool());

TEST_F(SkinTest, MissingFileNamesTheFileAndBothPlaces) {
  WriteArchive("skin_en.zip", {{"other.xml", "x"}});
  ASSERT_TRUE(SetResourceArchive("skin_en.zip"));
  QString error;
  EXPECT_FALSE(ReadResource("vantormain+list.xml", &error));
  EXPECT_TRUE(error.contains("vantormain+list.xml")) << error.toStdString();
  EXPECT_TRUE(error.contains("skin_en.zip")) << error.toStdString();
}

TEST_F(SkinTest, ArchivesThatCannotBeOpenedAreRefusedAndLeaveNoArchive) {
  QFile corrupt(QString::fromStdString((Root() / "corrupt.zip").string()));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  // The text begins with the signature of a zip entry, so a look at the first bytes would not be
  // enough to turn it down.
  corrupt.write("PK\x03\x04 this is not really a zip archive");
  corrupt.close();
  WriteSkinFile("a.xml", "folder");

  for (const char* name : {"corrupt.zip", "missing.zip"}) {
    SCOPED_TRACE(name);
    QString error;
    EXPECT_FALSE(SetResourceArchive(name, true, &error));
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    EXPECT_TRUE(ResourceArchive().empty());
    // A failed call leaves no archive set, yet the folder keeps serving its files.
    EXPECT_EQ(ReadResource("a.xml"), QByteArray("folder"));
  }
}

TEST_F(SkinTest, DamagedEntryIsReportedNotReturned) {
  const auto path = WriteArchive("skin.zip", {{"layout.xml", QByteArray(4096, 'x')}});
  // Flip a byte of the stored data: the archive's directory stays valid, the CRC does not.
  QFile file(QString::fromStdString(path.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // The first match is in the entry's local header, ahead of its data, and the name is 10
  // characters long, so this is the position just after it.
  const qsizetype data = bytes.indexOf("layout.xml") + 10;
  bytes[data + 2] = static_cast<char>(bytes[data + 2] ^ 0x55);
  // Reading left the position at the end; without the seek the changed bytes would be appended
  // instead of written over the old ones.
  file.seek(0);
  file.write(bytes);
  file.close();

  QString error;
  // Uncached, so that the damage comes to light in ReadResource and not already here.
  ASSERT_TRUE(SetResourceArchive(path, false, &error)) << error.toStdString();
  EXPECT_FALSE(ReadResource("layout.xml", &error));
  EXPECT_TRUE(error.contains("layout.xml")) << error.toStdString();
}

TEST_F(SkinTest, NamesOutsideTheSkinAreRefused) {
  std::filesystem::create_directories(Root() / "secret");
  QFile secret(QString::fromStdString((Root() / "secret.txt").string()));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("secret");
  secret.close();

  // Kept in a variable because the loop holds a pointer into this string.
  const std::string absolute = (Root() / "secret.txt").string();
  // The file really exists one level above the skin folder, so the plain climbing and absolute
  // names would find it if they were simply joined and opened. Backslash and drive forms must be
  // refused on any platform, and so must an empty name.
  for (const char* name : {"../secret.txt", "sub/../../secret.txt", "..\\secret.txt",
                           absolute.c_str(), "", "C:\\secret.txt"}) {
    SCOPED_TRACE(name);
    QString error;
    EXPECT_FALSE(ReadResource(QString::fromUtf8(name), &error));
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST_F(SkinTest, ReadersOnOtherThreadsSeeOneSkinOrTheOther) {
  WriteArchive("a.zip", {{"f.xml", "a"}});
  WriteArchive("b.zip", {{"f.xml", "b"}});
  ASSERT_TRUE(SetResourceArchive("a.zip"));
  std::atomic<bool> stop = false;
  std::atomic<int> wrong = 0;
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const auto bytes = ReadResource("f.xml");
        // An empty optional differs from both values, so a read that fails during a switch counts
        // as wrong too.
        if (bytes != QByteArray("a") && bytes != QByteArray("b")) ++wrong;
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    // Four rounds go through each pairing: b cached, a cached, b uncached, a uncached.
    ASSERT_TRUE(SetResourceArchive(i % 2 ? "a.zip" : "b.zip", i % 4 < 2));
  }
  stop = true;
  for (auto& reader : readers)
    reader.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace windowkit
