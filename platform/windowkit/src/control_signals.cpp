/*
 * Walks a built widget tree once, chooses a hookup by each control's type, and passes later events
 * to the paint manager as Notification records. The constructor drives Connect, which hands over
 * to one method per kind of control; after that the lambdas and the focus filter do the work.
 * Delivery happens inside the Qt signal or event itself, so a slow sink holds up the control.
 * Controls added to the tree after construction are not connected.
 */
#include "control_signals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "windowkit/list_view.h"
#include "windowkit/popup_menu.h"

namespace windowkit::detail {
namespace {

// Widgets Qt makes inside its own controls (a combo box's editor, a scroll area's viewport)
// carry no name or one beginning with "qt_"; they are parts, not controls of the layout.
bool IsLayoutControl(const QWidget* widget) {
  const QString name = widget->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

bool IsEdit(const QObject* object) {
  return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
         qobject_cast<const QPlainTextEdit*>(object);
}

}  // namespace

ControlSignals::ControlSignals(QWidget* root, PaintManager& manager) : manager_(manager) {
  // findChildren returns descendants at every depth but not the root itself, so the root is
  // connected separately.
  Connect(root);
  for (QWidget* control : root->findChildren<QWidget*>())
    Connect(control);
}

void ControlSignals::Connect(QWidget* control) {
  if (!IsLayoutControl(control)) return;
  // Tested before QAbstractButton because a MenuItem is also a QPushButton; in the other order it
  // would send "click" instead of "itemclick".
  if (auto* item = qobject_cast<MenuItem*>(control)) {
    ConnectMenuItem(item);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    ConnectButton(button);
  } else if (auto* comboBox = qobject_cast<QComboBox*>(control)) {
    ConnectComboBox(comboBox);
  } else if (auto* list = qobject_cast<ListView*>(control)) {
    ConnectListView(list);
  } else if (IsEdit(control)) {
    control->installEventFilter(this);
  }
}

// A checkable button is an option: it reports its state on every change, also when the program
// sets it, because handlers (settings written, groups enabled) follow the state, not the click.
void ControlSignals::ConnectButton(QAbstractButton* button) {
  if (button->isCheckable()) {
    connect(button, &QAbstractButton::toggled, this,
            [this, button](bool checked) { Send(notify::kSelectChanged, button, -1, checked); });
  } else {
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { Send(notify::kClick, button); });
  }
}

void ControlSignals::ConnectMenuItem(MenuItem* item) {
  connect(item, &QAbstractButton::clicked, this, [this, item] { Send(notify::kItemClick, item); });
}

void ControlSignals::ConnectComboBox(QComboBox* comboBox) {
  // The index is -1 when the box loses its current entry, for example when it is cleared.
  connect(comboBox, &QComboBox::currentIndexChanged, this,
          [this, comboBox](int index) { Send(notify::kItemSelect, comboBox, index); });
}

void ControlSignals::ConnectListView(ListView* list) {
  connect(list, &ListView::ItemSelected, this,
          [this, list](int row) { Send(notify::kItemSelect, list, row); });
  connect(list, &ListView::ItemActivated, this,
          [this, list](int row) { Send(notify::kItemActivate, list, row); });
  connect(list, &ListView::HeaderClicked, this, [this, list](int column) {
    Notification notification;
    notification.type = QString::fromLatin1(notify::kHeaderClick);
    // The sender is the header button's name, not the list's, so Send cannot be used here. With
    // two names and three captions, column 2 gives an empty sender.
    notification.sender = list->HeaderButtons().value(column);
    notification.control = list;
    notification.point = QCursor::pos();
    notification.index = column;
    manager_.SendNotify(notification);
  });
  connect(list, &ListView::MenuRequested, this, [this, list](QPoint global) {
    Notification notification;
    notification.type = QString::fromLatin1(notify::kMenu);
    notification.sender = list->objectName();
    notification.control = list;
    notification.point = global;
    manager_.SendNotify(notification);
  });
}

bool ControlSignals::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && IsEdit(watched)) {
    Send(notify::kKillFocus, static_cast<QWidget*>(watched));
  }
  // False lets the edit process its own focus loss; true would swallow the event.
  return false;
}

void ControlSignals::Send(const char* type, QWidget* control, int index, bool selected) {
  Notification notification;
  notification.type = QString::fromLatin1(type);
  notification.sender = control->objectName();
  notification.control = control;
  notification.point = QCursor::pos();
  notification.index = index;
  notification.selected = selected;
  // Kept last because a sink may destroy the manager, which owns this object; members must not be
  // touched afterwards.
  manager_.SendNotify(notification);
}

}  // namespace windowkit::detail
