// The file list's context menu and the main menu behind the caption's menu button.
#pragma once

#include "windowkit/popup_menu.h"

namespace sheetmill::ui {

class CKestListMenuWnd : public windowkit::PopupMenu {
  Q_OBJECT

 public:
  using windowkit::PopupMenu::PopupMenu;
  QString WindowClassName() const override { return QStringLiteral("ListMenuWnd"); }
  bool Open(QPoint globalPoint) {
    return windowkit::PopupMenu::Open(QStringLiteral("list_menu1.xml"), globalPoint);
  }
};

class CKestSysMenuWnd : public windowkit::PopupMenu {
  Q_OBJECT

 public:
  using windowkit::PopupMenu::PopupMenu;
  QString WindowClassName() const override { return QStringLiteral("SysMenuWnd"); }
  bool Open(QPoint globalPoint) {
    return windowkit::PopupMenu::Open(QStringLiteral("sys_menu.xml"), globalPoint);
  }
};

}  // namespace sheetmill::ui
