// A skin made on the spot: a temporary folder with a "skin" folder beside the archives a test
// packs, set as the kit's resources for the duration of one test.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <string>

namespace windowkit::testing {

// A Designer form: a QWidget root named "root" holding `controls` (the <widget> elements of a
// vertical layout's items), with the root's own extra properties and the kit's custom classes.
QByteArray Form(const QString& controls, const QString& rootProperties = {}, int width = 400,
                int height = 300);
// "<item><widget class=... name=...>...</widget></item>"
QString Control(const QString& className, const QString& name, const QString& inner = {});

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Root() const;        // the temporary folder
  std::filesystem::path SkinFolder() const;  // Root()/skin, the resource folder
  void WriteSkinFile(const std::string& name, const QByteArray& bytes) const;
  // Packs the entries into Root()/zipName and returns its full path.
  std::filesystem::path WriteArchive(const std::string& zipName,
                                     const std::map<std::string, QByteArray>& entries) const;

 private:
  QTemporaryDir dir_;
};

}  // namespace windowkit::testing
