// Pop-up menus: a kit window of its own built from a menu layout whose items are "KitMenuItem"
// buttons. A pressed item sends "itemclick" to the menu's sinks; the menu then posts a
// notification named like the item to its owner's paint manager, so the owner handles the
// command after the menu has closed.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>

#include "windowkit/window.h"

namespace windowkit {

// A menu entry in a layout ("KitMenuItem"): a flat button that fills the menu's width.
class MenuItem : public QPushButton {
  Q_OBJECT

 public:
  explicit MenuItem(QWidget* parent = nullptr);
};

// Where a pop-up of that size opens at the point: the point is its top-left corner unless its
// bottom or right edge would leave the work area, in which case it moves up or left until it
// touches that edge (and to the area's top or left when it is larger than the area).
QPoint FitInsideWorkArea(QPoint topLeft, QSize size, const QRect& workArea);

class PopupMenu : public Window, public NotifySink {
  Q_OBJECT

 public:
  // ownerControl: the control the menu belongs to; its window's paint manager gets the commands.
  PopupMenu(QWidget* ownerControl, PaintManager& ownerManager);
  ~PopupMenu() override;

  // "PopupMenu"; menus of a program give their own name.
  QString WindowClassName() const override;

  // Builds the layout (rounded corners of 3 x 3), places the menu at the global point inside
  // the work area of the screen there and shows it. The menu deletes itself when it closes.
  bool Open(const QString& layoutFile, QPoint globalPoint, QString* error = nullptr);

  void Notify(const Notification& notification) override;

 private:
  QPointer<QWidget> ownerControl_;
  PaintManager& ownerManager_;
};

}  // namespace windowkit
