/*
 * Builds small skin layouts into a host widget through PaintManager and checks which notifications
 * reach the sinks, in what order and when. The fixture writes main.xml and registers a recording
 * sink, but each test calls Build itself, directly or through BuildAndShow. SendNotify reaches the
 * sinks before it returns, while PostNotify and the "windowinit" of a build wait for the event
 * loop, so tests pump events before they look for those. Later tests cover sinks removed, and
 * layouts rebuilt or failing, while older controls are still around.
 */
#include "windowkit/paint_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <thread>

#include "recording_sink.h"
#include "skin_fixture.h"
#include "windowkit/list_view.h"

namespace windowkit {
namespace {

using testing::Control;
using testing::Form;
using testing::RecordingSink;

// The starting states matter to the notification tests: OptionBig begins checked, so checking
// OptionLittle has something to clear, and the combo box begins at its first item, so moving to
// index 2 is a real change.
const QString kControls =
    Control("QPushButton", "btnAddFile",
            "<property name=\"text\"><string>Add</string></property>") +
    Control("QCheckBox", "opAddTimeToEnd") +
    Control("QRadioButton", "OptionBig",
            "<property name=\"checked\"><bool>true</bool></property>") +
    Control("QRadioButton", "OptionLittle") +
    Control("QComboBox", "cmbFolderSet",
            "<item><property name=\"text\"><string>Same</string></property></item>"
            "<item><property name=\"text\"><string>Desktop</string></property></item>"
            "<item><property name=\"text\"><string>Documents</string></property></item>") +
    Control("QLineEdit", "edOutPath") +
    Control("KitListView", "filelist",
            "<property name=\"headerButtons\" stdset=\"0\"><stringlist>"
            "<string>hbtnFilename</string><string>hbtnState</string></stringlist></property>"
            "<property name=\"headerTexts\" stdset=\"0\"><stringlist>"
            "<string>File name</string><string>State</string></stringlist></property>");

// These numbers differ from the 420 by 260 form size, so a mix-up of minimum and initial size
// would show in the test that reads them back.
const QString kRootProperties =
    "<property name=\"minimumSize\"><size><width>300</width><height>200</height></size></property>"
    "<property name=\"captionHeight\" stdset=\"0\"><number>32</number></property>"
    "<property name=\"roundCorner\" stdset=\"0\"><number>5</number></property>";

// An index of -1 stands for a notification that concerns no item, the same value the button and
// option tests expect.
Notification Named(const QString& type, int index = -1) {
  Notification notification;
  notification.type = type;
  notification.index = index;
  return notification;
}

// Lists type and sender of what arrived, so a failed count also shows which notification is extra
// or absent.
std::string Describe(const std::vector<Notification>& got) {
  std::string text;
  for (const Notification& n : got)
    text += (n.type + " " + n.sender + "; ").toStdString();
  return text;
}

struct TwoRows : ListTextProvider {
  int RowCount() const override { return 2; }
  QString ItemText(int row, int column) const override {
    return QString("r%1c%2").arg(row).arg(column);
  }
};

class PaintManagerTest : public testing::SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    WriteSkinFile("main.xml", Form(kControls, kRootProperties, 420, 260));
    // The sink is registered before any Build, so it also hears the "windowinit" of the first one.
    manager.AddNotifier(&sink);
  }
  // Leaves the sink empty: the pending "windowinit" is delivered and then thrown away, so a test
  // counts just what its own actions cause. An ASSERT here returns from this helper, not from the
  // calling test.
  void BuildAndShow() {
    QString error;
    ASSERT_TRUE(manager.Build("main.xml", &error)) << error.toStdString();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();  // "windowinit"
    sink.got.clear();
  }

  // The manager is constructed with the host's address and must go before it, so the host is
  // declared first.
  QWidget host;
  PaintManager manager{&host};
  RecordingSink sink;
};

TEST_F(PaintManagerTest, BuildsTheLayoutAndFindsControlsWithoutRegardToCase) {
  QString error;
  ASSERT_TRUE(manager.Build("main.xml", &error)) << error.toStdString();
  EXPECT_EQ(manager.root()->parentWidget(), &host);
  EXPECT_NE(manager.Find<QPushButton>("btnAddFile"), nullptr);
  EXPECT_EQ(manager.FindControl("BTNADDFILE"), manager.FindControl("btnAddFile"));
  EXPECT_EQ(manager.FindControl("root"), manager.root());
  EXPECT_EQ(manager.FindControl("nosuchcontrol"), nullptr);
  EXPECT_EQ(manager.Find<QComboBox>("btnAddFile"), nullptr);  // wrong kind
  auto* list = manager.Find<ListView>("FileList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->HeaderButtons(), QStringList({"hbtnFilename", "hbtnState"}));
  EXPECT_EQ(list->HeaderTexts(), QStringList({"File name", "State"}));

  EXPECT_EQ(manager.CaptionHeight(), 32);
  EXPECT_EQ(manager.RoundCorner(), 5);
  EXPECT_EQ(manager.MinimumSize(), QSize(300, 200));
  EXPECT_EQ(manager.InitialSize(), QSize(420, 260));
}

TEST_F(PaintManagerTest, WindowInitArrivesAfterTheBuildReturns) {
  ASSERT_TRUE(manager.Build("main.xml"));
  // Build has only queued the notification. A window can therefore finish setting itself up before
  // its handler runs.
  EXPECT_TRUE(sink.got.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(sink.got.size(), 1u);
  EXPECT_EQ(sink.got[0].type, "windowinit");
  EXPECT_EQ(sink.got[0].sender, "root");
}

TEST_F(PaintManagerTest, ButtonsOptionsAndDropDownsSendTheirNotifications) {
  BuildAndShow();
  QTest::mouseClick(manager.FindControl("btnAddFile"), Qt::LeftButton);
  QTest::keyClick(manager.FindControl("opAddTimeToEnd"), Qt::Key_Space);
  manager.Find<QCheckBox>("opAddTimeToEnd")->setChecked(false);  // by the program
  // Qt unchecks the old radio button before the new one reports its own change, which is why
  // OptionBig's false comes ahead of OptionLittle's true in the expected list.
  manager.Find<QRadioButton>("OptionLittle")->setChecked(true);  // clears OptionBig
  manager.Find<QComboBox>("cmbFolderSet")->setCurrentIndex(2);   // by the program
  // Sending the event straight to the edit field gives a focus loss without depending on which
  // widget holds the focus on the test platform.
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(manager.FindControl("edOutPath"), &focusOut);

  struct Expected {
    const char* type;
    const char* sender;
    int index;
    bool selected;
  };
  const std::vector<Expected> expected = {
      {"click", "btnAddFile", -1, false},
      {"selectchanged", "opAddTimeToEnd", -1, true},
      {"selectchanged", "opAddTimeToEnd", -1, false},
      {"selectchanged", "OptionBig", -1, false},
      {"selectchanged", "OptionLittle", -1, true},
      {"itemselect", "cmbFolderSet", 2, false},
      {"killfocus", "edOutPath", -1, false},
  };
  // This has to be an ASSERT, since the loop below indexes both vectors with the same counter.
  ASSERT_EQ(sink.got.size(), expected.size()) << Describe(sink.got);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sink.got[i].type, expected[i].type);
    EXPECT_EQ(sink.got[i].sender, expected[i].sender);
    EXPECT_EQ(sink.got[i].index, expected[i].index);
    EXPECT_EQ(sink.got[i].selected, expected[i].selected);
    EXPECT_EQ(sink.got[i].control, manager.FindControl(expected[i].sender));
  }
}

TEST_F(PaintManagerTest, ListSendsSelectionActivationHeaderAndMenu) {
  BuildAndShow();
  auto* list = manager.Find<ListView>("filelist");
  // The provider is a local that the list refers to by address; it has to stay alive while the
  // list is clicked and painted.
  TwoRows rows;
  list->SetTextProvider(&rows);
  QCoreApplication::processEvents();

  // Mouse positions for a view are in viewport coordinates, which is what visualRect returns. Row
  // 1 is used rather than 0 so that a default index could not pass for the right one.
  const QRect row1 = list->visualRect(list->model()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row1.center());
  QHeaderView* header = list->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                           header->height() / 2));
  // The event carries the point twice, in viewport and in screen coordinates; the notification is
  // expected to hand on the screen one, ready for placing a menu.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, row1.center(),
                         list->viewport()->mapToGlobal(row1.center()));
  QCoreApplication::sendEvent(list->viewport(), &menu);

  // The number of selections is left open, because a click followed by a double click may report
  // the row more than once; just the first is checked.
  const auto selects = sink.OfType("itemselect");
  ASSERT_FALSE(selects.empty());
  EXPECT_EQ(selects.front().sender, "filelist");
  EXPECT_EQ(selects.front().index, 1);
  const auto activations = sink.OfType("itemactivate");
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].index, 1);
  const auto headers = sink.OfType("headerclick");
  ASSERT_EQ(headers.size(), 1u);
  // A header click is sent in the name of the header button, not of the list: section 1 maps to
  // the second entry of headerButtons, "hbtnState".
  EXPECT_EQ(headers[0].sender, "hbtnState");
  EXPECT_EQ(headers[0].index, 1);
  const auto menus = sink.OfType("menu");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].sender, "filelist");
  EXPECT_EQ(menus[0].point, list->viewport()->mapToGlobal(row1.center()));
}

TEST_F(PaintManagerTest, SinksAreCalledInOrderAndOneRemovedDuringDispatchIsSkipped) {
  RecordingSink second, third;
  manager.AddNotifier(&second);
  manager.AddNotifier(&third);
  std::vector<const char*> order;
  // The first sink removes one that is still to come and also itself, in the middle of the
  // dispatch. The second must still be called, neither skipped because the list shifted nor called
  // twice, and the third must not be.
  sink.onNotify = [&](const Notification&) {
    order.push_back("first");
    manager.RemoveNotifier(&third);
    manager.RemoveNotifier(&sink);
  };
  second.onNotify = [&](const Notification&) { order.push_back("second"); };
  third.onNotify = [&](const Notification&) { order.push_back("third"); };

  manager.SendNotify(Named("custom"));
  EXPECT_EQ(order, (std::vector<const char*>{"first", "second"}));
  manager.SendNotify(Named("custom"));
  EXPECT_EQ(order.size(), 3u);  // only "second" is left
}

TEST_F(PaintManagerTest, PostedNotificationsArriveLaterAndInOrderFromAnyThread) {
  // Posting from inside a handler must queue the notification, so after SendNotify returns the
  // sink holds "first" alone.
  sink.onNotify = [&](const Notification& n) {
    if (n.type == "first") manager.PostNotify(Named("posted"));
  };
  manager.SendNotify(Named("first"));
  ASSERT_EQ(sink.got.size(), 1u);  // not inside the current dispatch

  std::thread worker([&] {
    for (int i = 0; i < 20; ++i)
      manager.PostNotify(Named("worker", i));
  });
  worker.join();
  // The 22 are "first", the "posted" one from the handler, and 20 from the worker. "posted" was
  // queued before the thread started, so it sits at index 1 and worker number i at 2 + i.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sink.got.size() == size_t{22}; })) << sink.got.size();
  EXPECT_EQ(sink.got[1].type, "posted");
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(sink.got[2 + i].index, i);
}

TEST_F(PaintManagerTest, RebuildLeavesOnlyTheNewControlsAndSilencesTheOld) {
  WriteSkinFile("other.xml", Form(Control("QPushButton", "btnOther")));
  BuildAndShow();
  // QPointer turns null when the button is destroyed, so the test can tell an old button still
  // waiting for deletion from one that is gone.
  QPointer<QPushButton> old = manager.Find<QPushButton>("btnAddFile");
  ASSERT_TRUE(manager.Build("other.xml"));
  EXPECT_EQ(manager.FindControl("btnAddFile"), nullptr);
  EXPECT_NE(manager.FindControl("btnOther"), nullptr);
  if (old) old->click();  // still alive until the event loop runs, but no longer heard
  EXPECT_TRUE(sink.OfType("click").empty());
  // Deferred deletions are flushed by name here, since an ordinary processEvents call does not
  // promise to carry them out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(host.findChildren<QPushButton*>().size(), 1);
}

// The click handler replaces the layout that holds the clicked button. The old button has to
// outlive its own signal, so its deletion must wait, and the dispatch must go on to the sink after
// the one that rebuilt.
TEST_F(PaintManagerTest, AHandlerMayRebuildTheLayoutWhileItsButtonIsSending) {
  BuildAndShow();
  RecordingSink second;
  manager.AddNotifier(&second);
  sink.onNotify = [&](const Notification& n) {
    // Without this check the "windowinit" posted by Build would also start a rebuild, and that one
    // the next.
    if (n.type == "click") {
      ASSERT_TRUE(manager.Build("main.xml"));
    }
  };
  QTest::mouseClick(manager.FindControl("btnAddFile"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(second.OfType("click").size(), 1u);  // the dispatch went on
  // The handler is dropped so that the second click tests the new button alone, without another
  // rebuild.
  sink.onNotify = nullptr;
  QTest::mouseClick(manager.FindControl("btnAddFile"), Qt::LeftButton);  // the new button
  EXPECT_EQ(second.OfType("click").size(), 2u);
}

// The cases fail at different stages: text that is not XML, a form cut after 300 characters, an
// empty file, a file never written, and well-formed XML whose widget class cannot be created.
// After each one the button from main.xml must still be found, so a build may replace the old
// controls only once the new ones exist.
TEST_F(PaintManagerTest, BrokenOrMissingLayoutsFailWithTheFileNameAndKeepTheOldBuild) {
  WriteSkinFile("notxml.xml", "this is not a layout <<<");
  WriteSkinFile("cut.xml", Form(kControls).left(300));
  WriteSkinFile("empty.xml", "");
  WriteSkinFile("unknown.xml", Form(Control("NoSuchWidgetClass", "thing")));
  ASSERT_TRUE(manager.Build("main.xml"));
  for (const char* name : {"notxml.xml", "cut.xml", "empty.xml", "missing.xml", "unknown.xml"}) {
    SCOPED_TRACE(name);
    QString error;
    EXPECT_FALSE(manager.Build(name, &error));
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    EXPECT_NE(manager.FindControl("btnAddFile"), nullptr);
  }
}

// The test never passes the name skin.qss to the manager: Build itself looks for it among the
// resources and sets its text on the host, so the style covers the controls built inside.
TEST_F(PaintManagerTest, SkinStyleSheetIsAppliedToTheHost) {
  WriteSkinFile("skin.qss", "QPushButton { color: red; }");
  ASSERT_TRUE(manager.Build("main.xml"));
  EXPECT_EQ(host.styleSheet(), "QPushButton { color: red; }");
}

}  // namespace
}  // namespace windowkit
