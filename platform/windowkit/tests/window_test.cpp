/*
 * Exercises Window through a subclass that records what its handlers receive. Messages may come
 * from another thread: posted ones are queued and sent ones hold the sender until they are
 * handled, but both run on the window's thread, so the test must keep the event loop turning. The
 * other tests give the window layouts, key presses, drops and mouse moves, and check its size,
 * shape, cursor and position.
 */
#include "windowkit/window.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <thread>

#include "skin_fixture.h"
#include "windowkit/list_view.h"

namespace windowkit {
namespace {

using testing::Control;
using testing::Form;

class TestWindow : public Window {
 public:
  using Window::Window;
  QString WindowClassName() const override { return "TestWnd"; }

  struct Message {
    int message;
    QVariant payload;
    bool onWindowThread;
  };
  std::vector<Message> messages;
  std::vector<int> keys;
  QStringList dropped;
  int finalMessages = 0;
  std::function<void()> onMessage;

 protected:
  void OnUserMessage(int message, const QVariant& payload) override {
    // The hook runs before the message is recorded, so a test can delay the handling or act while
    // the list still lacks this message.
    if (onMessage) onMessage();
    messages.push_back({message, payload, QThread::currentThread() == thread()});
  }
  bool OnKeyDown(int key, Qt::KeyboardModifiers) override {
    keys.push_back(key);
    // Just Delete is reported as used; other keys are recorded too but returned as not handled.
    return key == Qt::Key_Delete;
  }
  void OnFilesDropped(const QStringList& paths) override { dropped << paths; }
  void OnFinalMessage() override { ++finalMessages; }
};

class WindowTest : public testing::SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    // The window tests rely on these numbers: 320 by 200 to start with, at least 250 by 150, and
    // corners rounded by 8, which puts the point (0, 0) outside the mask.
    WriteSkinFile("wnd.xml",
                  Form(Control("KitListView", "filelist"),
                       "<property name=\"minimumSize\"><size><width>250</width><height>150</height>"
                       "</size></property><property name=\"roundCorner\" stdset=\"0\"><number>8"
                       "</number></property>",
                       320, 200));
  }
};

TEST_F(WindowTest, CreateFromLayoutSizesNamesAndRoundsTheWindow) {
  TestWindow window;
  QString error;
  ASSERT_TRUE(window.CreateFromLayout("wnd.xml", &error)) << error.toStdString();
  EXPECT_EQ(window.objectName(), "TestWnd");
  EXPECT_EQ(window.size(), QSize(320, 200));
  EXPECT_EQ(window.minimumSize(), QSize(250, 150));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));  // the corner is cut
  EXPECT_TRUE(window.mask().contains(QPoint(160, 100)));

  // A second layout that fails on the same window must report the file name and return false.
  EXPECT_FALSE(window.CreateFromLayout("missing.xml", &error));
  EXPECT_TRUE(error.contains("missing.xml"));
}

TEST_F(WindowTest, KindsDecideParentFlagsAndDeletion) {
  TestWindow main;
  // The dialog is a child of main and both live on the stack, so it must be declared second: it is
  // then destroyed first and leaves its parent in time. The other way round, main would try to
  // delete it.
  TestWindow dialog(&main, WindowKind::kDialog);
  // Allocated with new because a popup carries WA_DeleteOnClose, and Qt would call delete on it
  // when it closes.
  auto* popup = new TestWindow(&dialog, WindowKind::kPopup);
  EXPECT_EQ(main.windowType(), Qt::Window);
  EXPECT_EQ(dialog.windowType(), Qt::Dialog);
  EXPECT_EQ(dialog.parentWidget(), &main);
  EXPECT_EQ(popup->windowType(), Qt::Popup);
  EXPECT_FALSE(main.testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(popup->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(WindowTest, PostedMessagesFromAnotherThreadArriveInOrderOnTheWindowThread) {
  TestWindow window;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      window.PostUserMessage(1074, i);
  });
  // By now the worker has posted all 100, but this thread has not run its event loop since, so the
  // list must still be empty.
  worker.join();
  EXPECT_TRUE(window.messages.empty());  // queued, not handled on the worker
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.messages.size() == size_t{100}; }))
      << window.messages.size();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(window.messages[i].message, 1074);
    EXPECT_EQ(window.messages[i].payload.toInt(), i);
    EXPECT_TRUE(window.messages[i].onWindowThread);
  }
}

TEST_F(WindowTest, SentMessagesAreHandledBeforeTheSenderGoesOn) {
  TestWindow window;
  // Sent from the window's own thread, the message is handled directly, with no event loop
  // running; waiting for one here would never end.
  window.SendUserMessage(1, "here");
  ASSERT_EQ(window.messages.size(), 1u);

  std::atomic<bool> handled = false, returned = false, handledBeforeReturn = false;
  window.onMessage = [&] {
    QThread::msleep(50);  // the worker must still be waiting now
    handled = true;
  };
  std::thread worker([&] {
    window.SendUserMessage(1034, QString("from worker"));
    // The worker notes the flag right after the call returns. With the handler held up for 50 ms,
    // a call that did not wait would find it still false.
    handledBeforeReturn = handled.load();
    returned = true;
  });
  // The loop has to run before the join: the worker is blocked until this thread handles its
  // message, so joining first would leave each waiting for the other.
  ASSERT_TRUE(QTest::qWaitFor([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(handledBeforeReturn);
  ASSERT_EQ(window.messages.size(), 2u);
  EXPECT_EQ(window.messages[1].payload.toString(), "from worker");
  EXPECT_TRUE(window.messages[1].onWindowThread);
}

TEST_F(WindowTest, KeysTheListDoesNotUseReachTheWindow) {
  TestWindow window;
  ASSERT_TRUE(window.CreateFromLayout("wnd.xml"));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget* list = window.paintManager().FindControl("filelist");
  // Delete is typed into the list and must come through to the window, since the list does not
  // accept it; F5 goes to the window directly.
  QTest::keyClick(list, Qt::Key_Delete);
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(window.keys, (std::vector<int>{Qt::Key_Delete, Qt::Key_F5}));
}

TEST_F(WindowTest, DroppedLocalFilesArriveInDropOrder) {
  TestWindow window;
  window.resize(100, 100);
  QMimeData data;
  // The web address must be left out and the folder kept. The names are not in alphabetical order,
  // so sorting would show.
  data.setUrls({QUrl::fromLocalFile("/data/b.wk4"), QUrl("https://example.com/x.wk4"),
                QUrl::fromLocalFile("/data/folder"), QUrl::fromLocalFile("/data/a.123")});
  const auto drop = [&] {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    // As in a real drag, no drop follows an enter event that was refused.
    if (!enter.isAccepted()) return false;
    QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &dropEvent);
    return true;
  };
  EXPECT_FALSE(drop());  // not accepted until the window asks for drops
  window.SetAcceptDroppedFiles(true);
  EXPECT_TRUE(drop());
  EXPECT_EQ(window.dropped, QStringList({"/data/b.wk4", "/data/folder", "/data/a.123"}));
}

TEST_F(WindowTest, FinalMessageComesOnceWhenTheWindowCloses) {
  TestWindow window;
  window.show();
  window.close();
  // The window is already closed, so this second call must not bring another final message.
  window.close();
  EXPECT_EQ(window.finalMessages, 1);
}

TEST_F(WindowTest, EdgesOfAMainWindowShowResizeCursorsEvenOverControls) {
  TestWindow main;
  TestWindow dialog(&main, WindowKind::kDialog);
  for (TestWindow* window : {&main, &dialog}) {
    ASSERT_TRUE(window->CreateFromLayout("wnd.xml"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  const auto cursorAt = [](TestWindow& window, QPoint position) {
    // The event goes to the native window handle rather than to a widget, so it takes the route of
    // real mouse input. The list fills most of the window, and the edges must still react above
    // it.
    QMouseEvent move(QEvent::MouseMove, position, window.mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &move);
    return window.cursor().shape();
  };
  struct Case {
    QPoint position;
    Qt::CursorShape shape;
  };
  // The window is 320 by 200, so 2 and 318 lie two pixels from the left and right sides and 198
  // two from the bottom. Where two edges meet, the diagonal cursor is expected; in the middle, the
  // normal arrow.
  const Case cases[] = {{{2, 100}, Qt::SizeHorCursor},   {{318, 100}, Qt::SizeHorCursor},
                        {{160, 198}, Qt::SizeVerCursor}, {{318, 198}, Qt::SizeFDiagCursor},
                        {{2, 198}, Qt::SizeBDiagCursor}, {{160, 100}, Qt::ArrowCursor}};
  for (const Case& c : cases) {
    // Puts both coordinates into one number for the failure message: (318, 198) becomes 318198.
    SCOPED_TRACE(c.position.x() * 1000 + c.position.y());
    EXPECT_EQ(cursorAt(main, c.position), c.shape);
    EXPECT_EQ(cursorAt(dialog, c.position), Qt::ArrowCursor);  // dialogs keep their size
  }
}

TEST_F(WindowTest, CenterOnKeepsTheWindowInsideTheWorkArea) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  TestWindow owner, dialog;
  dialog.resize(200, 100);
  owner.setGeometry(area.left() + 100, area.top() + 100, 400, 300);
  dialog.CenterOn(&owner);
  // Both sizes differ by an even 200, so the two centers can match exactly, without a rounding
  // pixel.
  EXPECT_EQ(dialog.frameGeometry().center(), owner.frameGeometry().center());

  // The owner now has the dialog's size, so plain centering would lay the dialog right over it,
  // past the right and bottom edges of the work area; it has to be pushed back inside.
  owner.setGeometry(area.right() - 150, area.bottom() - 50, 200, 100);  // mostly off-screen
  dialog.CenterOn(&owner);
  EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.frameGeometry().x();
}

}  // namespace
}  // namespace windowkit
