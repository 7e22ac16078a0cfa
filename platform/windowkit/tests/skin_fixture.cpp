/*
 * Builds the skins the tests run on: form text, files in a temporary skin folder, and zip archives
 * beside it. SetUp points the kit's resource settings at that folder with no archive set, and
 * TearDown clears them again. The settings are shared beyond the fixture object, so a test that
 * skipped either step could see another's skin.
 */
#include "skin_fixture.h"

#include <zip.h>

#include <QFile>

#include "windowkit/resources.h"

namespace windowkit::testing {

// The last arg call fills both remaining places in one pass, so a percent sign with a digit inside
// the root properties is not taken for a place to fill with the controls.
QByteArray Form(const QString& controls, const QString& rootProperties, int width, int height) {
  const QString form = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="root">
  <property name="geometry"><rect><x>0</x><y>0</y><width>%1</width><height>%2</height></rect></property>
  %3
  <layout class="QVBoxLayout" name="rootLayout">
   %4
  </layout>
 </widget>
 <customwidgets>
  <customwidget><class>KitListView</class><extends>QTreeView</extends><header>windowkit/list_view.h</header></customwidget>
  <customwidget><class>KitMenuItem</class><extends>QPushButton</extends><header>windowkit/popup_menu.h</header></customwidget>
 </customwidgets>
</ui>
)")
                           .arg(width)
                           .arg(height)
                           .arg(rootProperties, controls);
  return form.toUtf8();
}

// The inner text goes in as it is, without escaping, so it has to be valid XML already.
QString Control(const QString& className, const QString& name, const QString& inner) {
  return QStringLiteral(R"(<item><widget class="%1" name="%2">%3</widget></item>)")
      .arg(className, name, inner);
}

void SkinTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  std::filesystem::create_directories(SkinFolder());
  SetResourceFolder(SkinFolder());
  ASSERT_TRUE(SetResourceArchive({}));
}

// Runs before dir_ is destroyed, so the resource settings let go of the folder before it is
// removed from disk.
void SkinTest::TearDown() {
  SetResourceArchive({});
  SetResourceFolder({});
}

std::filesystem::path SkinTest::Root() const {
  return dir_.path().toStdString();
}

std::filesystem::path SkinTest::SkinFolder() const {
  return Root() / "skin";
}

void SkinTest::WriteSkinFile(const std::string& name, const QByteArray& bytes) const {
  const std::filesystem::path path = SkinFolder() / name;
  // A name may contain subfolders; they are made here because opening a file for writing does not
  // create them.
  std::filesystem::create_directories(path.parent_path());
  QFile file(QString::fromStdString(path.string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

std::filesystem::path SkinTest::WriteArchive(
    const std::string& zipName, const std::map<std::string, QByteArray>& entries) const {
  const std::filesystem::path path = Root() / zipName;
  int code = 0;
  // ZIP_TRUNCATE drops what an earlier archive of the same name held, so the result has just these
  // entries.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // ASSERT cannot be used in a function that returns a value, hence EXPECT and a return by hand.
  EXPECT_NE(archive, nullptr) << "libzip error " << code;
  if (!archive) return path;
  for (const auto& [name, bytes] : entries) {
    // libzip reads the buffer when the archive is closed; it must outlive zip_close.
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
    EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
  }
  // libzip writes the archive to disk at this point; before it there is nothing for a test to
  // open.
  EXPECT_EQ(zip_close(archive), 0);
  return path;
}

}  // namespace windowkit::testing
