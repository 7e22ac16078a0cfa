// Named notifications: the kit turns what happens to a control (a click, a new selection, a
// header pressed, a context menu asked for) into one small record carrying the control's object
// name, and hands it to every sink registered with the control's paint manager.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace windowkit {

// The notification names the kit sends.
namespace notify {
inline constexpr char kClick[] = "click";                  // a button was pressed
inline constexpr char kSelectChanged[] = "selectchanged";  // an option was selected or cleared
inline constexpr char kItemSelect[] = "itemselect";        // a list or drop-down selection changed
inline constexpr char kItemActivate[] = "itemactivate";    // a list row was double-clicked / Enter
inline constexpr char kHeaderClick[] = "headerclick";      // a list header button was pressed
inline constexpr char kMenu[] = "menu";                    // a context menu was asked for
inline constexpr char kItemClick[] = "itemclick";          // an item of a pop-up menu was pressed
inline constexpr char kWindowInit[] = "windowinit";        // the layout was built and shown
inline constexpr char kKillFocus[] = "killfocus";          // a control lost the keyboard focus
}  // namespace notify

struct Notification {
  QString type;               // one of the names above, or a name a window posts itself
  QString sender;             // the object name of the control it concerns
  QPointer<QWidget> control;  // that control (may be null for posted commands)
  QPoint point;               // global position of the pointer, when there was one
  int index = -1;             // the row, entry or column concerned; -1 when none
  bool selected = false;      // "selectchanged": the option's new state
};

class NotifySink {
 public:
  virtual ~NotifySink() = default;
  virtual void Notify(const Notification& notification) = 0;
};

}  // namespace windowkit
