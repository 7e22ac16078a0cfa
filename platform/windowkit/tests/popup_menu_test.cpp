/*
 * Checks where a popup menu is placed and how its choice travels back to the window that opened
 * it. The placement arithmetic is tested alone with plain rectangles; the rest opens a real menu
 * from a list in an owner window. A clicked item closes the menu and posts a notification to the
 * owner's paint manager, so it arrives through the event loop, in the name of the list. The menu
 * deletes itself after closing, and the tests watch this through QPointer.
 */
#include "windowkit/popup_menu.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "recording_sink.h"
#include "skin_fixture.h"

namespace windowkit {
namespace {

using testing::Control;
using testing::Form;
using testing::RecordingSink;

TEST(FitInsideWorkArea, MovesUpAndLeftOnlyAsFarAsNeeded) {
  const QRect area(0, 0, 1000, 800);
  struct Case {
    const char* what;
    QPoint point;
    QSize size;
    QPoint expected;
  };
  // A menu that runs over an edge is moved back by the excess: at y 700 with height 300 it would
  // end at 1000, so it goes to 800 - 300 = 500. One larger than the area would get a negative
  // start, 800 - 900 = -100, and is held at the area's edge, 0.
  const Case cases[] = {
      {"inside", {100, 100}, {200, 300}, {100, 100}},
      {"touching the corner", {800, 500}, {200, 300}, {800, 500}},
      {"bottom overflow", {100, 700}, {200, 300}, {100, 500}},
      {"right overflow", {900, 100}, {200, 300}, {800, 100}},
      {"both", {950, 790}, {200, 300}, {800, 500}},
      {"taller than the area", {100, 100}, {200, 900}, {100, 0}},
      {"wider than the area", {500, 100}, {1200, 300}, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitInsideWorkArea(c.point, c.size, area), c.expected);
  }
  // A work area that does not start at the origin (a second screen, a panel on the left).
  EXPECT_EQ(FitInsideWorkArea({1900, 100}, {200, 100}, QRect(1000, 40, 1000, 760)),
            QPoint(1800, 100));
  // The height of 900 exceeds 760, so the menu starts at the area's own top, 40, not at 0.
  EXPECT_EQ(FitInsideWorkArea({1100, 100}, {200, 900}, QRect(1000, 40, 1000, 760)),
            QPoint(1100, 40));
}

class OwnerWindow : public Window {
 public:
  QString WindowClassName() const override { return "Owner"; }
};

class PopupMenuTest : public testing::SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    WriteSkinFile("owner.xml", Form(Control("KitListView", "filelist")));
    WriteSkinFile("list_menu1.xml",
                  Form(Control("KitMenuItem", "menu_Up",
                               "<property name=\"text\"><string>Up</string></property>") +
                           Control("KitMenuItem", "menu_DeleteAll"),
                       {}, 120, 60));
    ASSERT_TRUE(owner.CreateFromLayout("owner.xml"));
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QCoreApplication::processEvents();  // "windowinit"
    // Added after "windowinit" has been delivered, so the sink starts out empty and whatever it
    // gets comes from the menu.
    owner.paintManager().AddNotifier(&ownerSink);
  }
  // Returns a menu that nobody here deletes: it goes away by itself once closed, so callers keep
  // it in a QPointer.
  PopupMenu* OpenMenu(QPoint at = {50, 50}) {
    auto* menu = new PopupMenu(owner.paintManager().FindControl("filelist"), owner.paintManager());
    QString error;
    EXPECT_TRUE(menu->Open("list_menu1.xml", at, &error)) << error.toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    return menu;
  }

  OwnerWindow owner;
  RecordingSink ownerSink;
};

TEST_F(PopupMenuTest, ItemClickReachesTheOwnerAfterTheMenuClosed) {
  QPointer<PopupMenu> menu = OpenMenu();
  QTest::mouseClick(menu->paintManager().FindControl("menu_Up"), Qt::LeftButton);
  EXPECT_TRUE(ownerSink.got.empty());  // posted, not sent
  // Closed but not yet destroyed: deletion is left to the event loop, because the click is still
  // being handled inside one of the menu's own buttons.
  EXPECT_FALSE(menu->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ownerSink.got.size() == size_t{1}; }))
      << ownerSink.got.size();
  EXPECT_EQ(ownerSink.got[0].type, "menu_Up");
  EXPECT_EQ(ownerSink.got[0].sender, "filelist");
  // The control is the owner's list, which still exists; the menu item that was clicked is gone by
  // now.
  EXPECT_EQ(ownerSink.got[0].control, owner.paintManager().FindControl("filelist"));
}

TEST_F(PopupMenuTest, EscapeClosesTheMenuWithoutACommand) {
  QPointer<PopupMenu> menu = OpenMenu();
  QTest::keyClick(menu->paintManager().FindControl("menu_Up"), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));
  // Gives a command posted by mistake the chance to arrive before the sink is checked for being
  // empty.
  QCoreApplication::processEvents();
  EXPECT_TRUE(ownerSink.got.empty());
}

TEST_F(PopupMenuTest, MenuOpenedNearTheCornerStaysInsideTheWorkArea) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Five pixels from the corner is too little room for a menu laid out at 120 by 60, so it has to
  // move both up and left.
  QPointer<PopupMenu> menu = OpenMenu(area.bottomRight() - QPoint(5, 5));
  EXPECT_TRUE(area.contains(menu->frameGeometry()));
  EXPECT_FALSE(menu->mask().isEmpty());  // rounded corners
  menu->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));
}

}  // namespace
}  // namespace windowkit
