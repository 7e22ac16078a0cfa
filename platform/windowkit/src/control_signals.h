// Turns the Qt signals of a built layout's controls into the kit's named notifications. One
// object per build: every connection and event filter hangs on it, so deleting it silences the
// old controls at once, even while they wait for their own deferred deletion.
#pragma once

#include <QObject>

#include "windowkit/paint_manager.h"

class QAbstractButton;
class QComboBox;

namespace windowkit {

class ListView;
class MenuItem;

namespace detail {

class ControlSignals : public QObject {
  Q_OBJECT

 public:
  ControlSignals(QWidget* root, PaintManager& manager);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect(QWidget* control);
  void ConnectButton(QAbstractButton* button);
  void ConnectMenuItem(MenuItem* item);
  void ConnectComboBox(QComboBox* comboBox);
  void ConnectListView(ListView* list);
  void Send(const char* type, QWidget* control, int index = -1, bool selected = false);

  PaintManager& manager_;
};

}  // namespace detail
}  // namespace windowkit
