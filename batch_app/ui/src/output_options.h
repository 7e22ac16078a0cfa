// The output options: the encoding list that follows the language group, the output options
// dialog (linear output and the two output passwords) and the default encoding dialog.
#pragma once

#include <QPointer>

#include "kest_window_impl_base.h"
#include "sheetmill/engine/messages.h"
#include "sheetmill/engine/output_choices.h"
#include "sheetmill/engine/settings.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace sheetmill::ui {

// Refills the encoding list with the encodings of the language group and selects the first.
void FillEncodingList(QComboBox* encodingList, int languageIndex);
// Selects the language group, fills its encodings and selects the stored one (the first when
// the group has fewer), without notifying anyone.
void SelectListPositions(QComboBox* languageList, QComboBox* encodingList, ListPositions positions);

class OutDetailPage : public KestWindowImplBase {
  Q_OBJECT

 public:
  explicit OutDetailPage(VantorKestWnd& main);
  QString WindowClassName() const override { return QStringLiteral("ChatDialog"); }
  QString LayoutFileName() const override { return QStringLiteral("OutDetail.xml"); }

 protected:
  void SetUpControls() override;
  void OnNotify(const windowkit::Notification& notification) override;

 private:
  // One password with its confirmation: the option that asks for it, two edits, a label.
  struct PasswordGroup {
    QPointer<QAbstractButton> option;
    QPointer<QLineEdit> password;
    QPointer<QLineEdit> confirmation;
    QPointer<QLabel> label;
  };
  PasswordGroup LookUpGroup(const char* option, const char* password, const char* confirmation,
                            const char* label) const;
  static void SetGroupEnabled(PasswordGroup& group, bool enabled);
  static void ShowStoredPassword(PasswordGroup& group, const QString& stored);
  OutputPasswords TypedPasswords() const;
  // Empties a group whose two entries differ and puts the cursor back into it.
  static void ClearForRetyping(PasswordGroup& group);
  void Save();

  PasswordGroup open_;
  PasswordGroup permission_;
  QPointer<QAbstractButton> linearOutput_;
};

// The language group and encoding the main window starts with.
class DetailPage : public KestWindowImplBase {
  Q_OBJECT

 public:
  explicit DetailPage(VantorKestWnd& main);
  QString WindowClassName() const override { return QStringLiteral("DetailPage"); }
  QString LayoutFileName() const override { return QStringLiteral("kestsetstate3.xml"); }

 protected:
  void SetUpControls() override;
  void OnNotify(const windowkit::Notification& notification) override;

 private:
  void Save();
  QPointer<QComboBox> encodingList_;
  QPointer<QComboBox> languageList_;
};

}  // namespace sheetmill::ui
