/*
 * Opens a window built from a layout as a pop-up menu and turns a click on an item into a command
 * for the window it belongs to. Open builds, places and shows the menu; the menu's own paint
 * manager then calls Notify, which posts the command to the owner's manager and closes the menu.
 */
#include "windowkit/popup_menu.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace windowkit {
namespace {

constexpr int kMenuCornerRadius = 3;

// One axis of FitInsideWorkArea: keep the start unless the far edge leaves the area.
int FitAxis(int start, int length, int areaStart, int areaLength) {
  // In an area from 0 to 1000, a start of 900 with a length of 200 becomes 800. A length of 1200
  // gives 0, so an oversized menu keeps its start visible.
  if (start + length <= areaStart + areaLength) return start;
  return std::max(areaStart + areaLength - length, areaStart);
}

QRect WorkAreaAt(QPoint globalPoint, const QWidget* fallback) {
  QScreen* screen = QGuiApplication::screenAt(globalPoint);
  if (!screen && fallback) screen = fallback->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

MenuItem::MenuItem(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
}

QPoint FitInsideWorkArea(QPoint topLeft, QSize size, const QRect& workArea) {
  return QPoint(FitAxis(topLeft.x(), size.width(), workArea.left(), workArea.width()),
                FitAxis(topLeft.y(), size.height(), workArea.top(), workArea.height()));
}

PopupMenu::PopupMenu(QWidget* ownerControl, PaintManager& ownerManager)
    : Window(ownerControl, WindowKind::kPopup),
      ownerControl_(ownerControl),
      ownerManager_(ownerManager) {
  paintManager().AddNotifier(this);
}

PopupMenu::~PopupMenu() {
  paintManager().RemoveNotifier(this);
}

QString PopupMenu::WindowClassName() const {
  return QStringLiteral("PopupMenu");
}

bool PopupMenu::Open(const QString& layoutFile, QPoint globalPoint, QString* error) {
  if (!CreateFromLayout(layoutFile, error)) return false;
  // Menus always get slightly rounded corners, whatever their layout says.
  paintManager().root()->setProperty("roundCorner", kMenuCornerRadius);
  const QRect area = WorkAreaAt(globalPoint, ownerControl_);
  // Fitting needs the size that CreateFromLayout gave the window, so the build has to come first.
  move(area.isValid() ? FitInsideWorkArea(globalPoint, size(), area) : globalPoint);
  show();
  return true;
}

void PopupMenu::Notify(const Notification& notification) {
  if (notification.type == QLatin1String(notify::kItemClick)) {
    Notification command;
    // The clicked item's name becomes the command's type, and the owner control its sender. The
    // command is queued, so this menu is told to close before the owner's sinks react.
    command.type = notification.sender;
    command.sender = ownerControl_ ? ownerControl_->objectName() : QString();
    command.control = ownerControl_;
    command.point = notification.point;
    ownerManager_.PostNotify(command);
    close();
  } else if (notification.type == QLatin1String(notify::kItemSelect)) {
    close();
  }
}

}  // namespace windowkit
