// The file-information, password, language and about dialogs.
#pragma once

#include <filesystem>

#include "kest_window_impl_base.h"
#include "sheetmill/engine/ui_language.h"

namespace sheetmill::ui {

// The document properties of one listed file.
class DocinfoPage : public KestWindowImplBase {
  Q_OBJECT

 public:
  DocinfoPage(VantorKestWnd& main, std::filesystem::path source);
  QString WindowClassName() const override { return QStringLiteral("FileInfoDialog"); }
  QString LayoutFileName() const override { return QStringLiteral("FileInfo.xml"); }

 protected:
  void SetUpControls() override;
  void OnNotify(const windowkit::Notification& notification) override;

 private:
  void ShowProperties();
  std::filesystem::path source_;
};

// Asks for the password of an encrypted file. The filters read no encrypted file, so nothing
// is done with what is typed: the dialog only closes.
class PWPage : public KestWindowImplBase {
  Q_OBJECT

 public:
  explicit PWPage(VantorKestWnd& main);
  QString WindowClassName() const override { return QStringLiteral("PWPage"); }
  QString LayoutFileName() const override { return QStringLiteral("Password.xml"); }

 protected:
  void SetUpControls() override;
  void OnNotify(const windowkit::Notification& notification) override;
};

// The language of the windows: switching rebuilds the main window from the other skin.
class Kestlanguage : public KestWindowImplBase {
  Q_OBJECT

 public:
  explicit Kestlanguage(VantorKestWnd& main);
  QString WindowClassName() const override { return QStringLiteral("LanguageChoose"); }
  QString LayoutFileName() const override { return QStringLiteral("LanguageChoose.xml"); }

 protected:
  void SetUpControls() override;
  void OnNotify(const windowkit::Notification& notification) override;

 private:
  void SwitchLanguage();
};

class KestAboutDialog : public KestWindowImplBase {
  Q_OBJECT

 public:
  explicit KestAboutDialog(VantorKestWnd& main);
  QString WindowClassName() const override { return QStringLiteral("KestAboutDialog"); }
  QString LayoutFileName() const override { return QStringLiteral("about_wnd.xml"); }

 protected:
  void SetUpControls() override;
  void OnNotify(const windowkit::Notification& notification) override;
};

// Switches the windows' language: the catalogue, the skin archive, the number the threads read.
void SwitchUiLanguage(const std::filesystem::path& programFolder, UiLanguage language);

}  // namespace sheetmill::ui
