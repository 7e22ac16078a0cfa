/*
 * Gives a frameless window its content from a layout and supplies the moving, resizing and
 * maximising that a system frame would bring. CreateFromLayout has the paint manager build the
 * controls; the manager then provides the caption height and corner radius the window works with.
 * Mouse input takes two paths: a filter on the native window handle sees edge presses before the
 * controls do, while presses the controls leave alone reach mousePressEvent. Subclasses react to
 * messages, keys, dropped files and closing through the virtual hooks, whose defaults here do
 * nothing.
 */
#include "windowkit/window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "user_message_event.h"

namespace windowkit {
namespace {

// How close to an edge of a resizable window a press starts resizing it.
constexpr int kResizeBorder = 6;

Qt::WindowFlags FlagsFor(WindowKind kind) {
  switch (kind) {
    case WindowKind::kMain:
      return Qt::Window | Qt::FramelessWindowHint;
    case WindowKind::kDialog:
      return Qt::Dialog | Qt::FramelessWindowHint;
    case WindowKind::kPopup:
      return Qt::Popup | Qt::FramelessWindowHint;
  }
  return Qt::Window | Qt::FramelessWindowHint;
}

// Dialogs and pop-ups hang on their owner's top-level window, which keeps them above it.
QWidget* ParentFor(QWidget* owner, WindowKind kind) {
  if (!owner) return nullptr;
  return kind == WindowKind::kMain ? nullptr : owner->window();
}

Qt::CursorShape CursorFor(Qt::Edges edges) {
  if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge)) {
    return Qt::SizeFDiagCursor;
  }
  if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge)) {
    return Qt::SizeBDiagCursor;
  }
  if (edges & (Qt::LeftEdge | Qt::RightEdge)) return Qt::SizeHorCursor;
  return Qt::SizeVerCursor;
}

QScreen* ScreenOf(const QWidget* widget) {
  if (widget && widget->screen()) return widget->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

QEvent::Type UserMessageEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

Window::Window(QWidget* owner, WindowKind kind)
    : QWidget(ParentFor(owner, kind), FlagsFor(kind)), paintManager_(this), kind_(kind) {
  // Pop-ups are fire-and-forget; main windows and dialogs are deleted by the program.
  if (kind == WindowKind::kPopup) setAttribute(Qt::WA_DeleteOnClose);
}

Window::~Window() = default;

bool Window::CreateFromLayout(const QString& layoutFile, QString* error) {
  // Named before Build applies the skin's style sheet, so that a selector on this name matches
  // from the start.
  setObjectName(WindowClassName());
  if (!paintManager_.Build(layoutFile, error)) return false;
  const QSize initial = paintManager_.InitialSize();
  // The size and minimum come from the root that Build installed, so they can't be read earlier.
  // An empty initial size leaves the window's size as it is.
  if (initial.isValid() && !initial.isEmpty()) resize(initial);
  setMinimumSize(paintManager_.MinimumSize());
  if (windowTitle().isEmpty()) setWindowTitle(paintManager_.root()->windowTitle());
  ClipToRoundCorners();
  return true;
}

void Window::CenterOn(const QWidget* other) {
  QScreen* screen = ScreenOf(other ? other : this);
  const QRect area = screen ? screen->availableGeometry() : QRect();
  const QRect around = other ? other->frameGeometry() : area;
  const QSize size = frameGeometry().size();
  QPoint topLeft = around.topLeft() + QPoint((around.width() - size.width()) / 2,
                                             (around.height() - size.height()) / 2);
  // The far edge is limited first and the near edge last, so a window larger than the work area
  // keeps its top left corner visible. In an area from 0 to 1920, a window 400 wide centred on one
  // 300 wide at 1700 would start at 1650; it is moved to 1520.
  if (area.isValid()) {
    topLeft.setX(
        std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - size.width())));
    topLeft.setY(
        std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - size.height())));
  }
  move(topLeft);
}

// Returns without waiting: the event holds its own copy of the payload, and Qt deletes the event
// after OnUserMessage has run in the window's thread.
void Window::PostUserMessage(int message, const QVariant& payload) {
  QCoreApplication::postEvent(this, new detail::UserMessageEvent(message, payload));
}

void Window::SendUserMessage(int message, const QVariant& payload) {
  // A blocking queued call to the caller's own thread would deadlock, so that case is a direct
  // call.
  if (QThread::currentThread() == thread()) {
    OnUserMessage(message, payload);
    return;
  }
  // The caller waits until OnUserMessage has returned, which is why the lambda may hold payload by
  // reference. The window's thread must be running its event loop and must not itself be waiting
  // for the caller.
  QMetaObject::invokeMethod(
      this, [this, message, &payload] { OnUserMessage(message, payload); },
      Qt::BlockingQueuedConnection);
}

void Window::SetAcceptDroppedFiles(bool accept) {
  setAcceptDrops(accept);
}

void Window::OnUserMessage(int, const QVariant&) {}

bool Window::OnKeyDown(int, Qt::KeyboardModifiers) {
  return false;
}

void Window::OnFilesDropped(const QStringList&) {}

void Window::OnFinalMessage() {}

bool Window::event(QEvent* event) {
  if (event->type() == UserMessageEventType()) {
    const auto* message = static_cast<detail::UserMessageEvent*>(event);
    OnUserMessage(message->message(), message->payload());
    return true;
  }
  if (event->type() == QEvent::WindowStateChange) ClipToRoundCorners();
  if (event->type() == QEvent::MouseButtonDblClick && ToggleMaximizedFromCaption(event)) {
    return true;
  }
  // The native handle exists by the time the window is shown. Comparing it with the watched one
  // installs the filter once per handle, also after Qt has replaced it.
  if (event->type() == QEvent::Show && windowHandle() && watchedHandle_ != windowHandle()) {
    windowHandle()->installEventFilter(this);
    watchedHandle_ = windowHandle();
  }
  return QWidget::event(event);
}

void Window::keyPressEvent(QKeyEvent* event) {
  // A true result stops the key here; otherwise QWidget handles it, which for a pop-up includes
  // closing on Escape.
  if (OnKeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Presses reach the window only where no control took them: there the caption band moves the
// window. (Edges are handled before any control sees the press, in eventFilter.)
void Window::mousePressEvent(QMouseEvent* event) {
  QWindow* handle = windowHandle();
  if (event->button() == Qt::LeftButton && handle && InCaptionBand(event->position().toPoint())) {
    handle->startSystemMove();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void Window::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
  if (watched != windowHandle()) return QWidget::eventFilter(watched, event);
  if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress) {
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const Qt::Edges edges = EdgesAt(mouse->position().toPoint());
  if (event->type() == QEvent::MouseMove) {
    // Only a move with no button held changes the cursor, so it stays put during a drag. The event
    // still goes on to the control.
    if (mouse->buttons() == Qt::NoButton) ShowEdgeCursor(edges);
    return false;
  }
  if (mouse->button() != Qt::LeftButton || !edges) return false;
  windowHandle()->startSystemResize(edges);
  return true;  // the control under the edge does not get this press
}

// As on any caption: a double click there maximises a resizable window or restores it.
bool Window::ToggleMaximizedFromCaption(QEvent* event) {
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // Equal minimum and maximum sizes mark a window as fixed, which rules out maximising.
  if (kind_ != WindowKind::kMain || mouse->button() != Qt::LeftButton ||
      !InCaptionBand(mouse->position().toPoint()) || minimumSize() == maximumSize()) {
    return false;
  }
  if (isMaximized()) {
    showNormal();
  } else {
    showMaximized();
  }
  return true;
}

void Window::ShowEdgeCursor(Qt::Edges edges) {
  if (edges) {
    setCursor(CursorFor(edges));
  } else if (testAttribute(Qt::WA_SetCursor)) {
    unsetCursor();
  }
}

void Window::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ClipToRoundCorners();
}

void Window::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A window can get a further close event after it has closed; the flag limits OnFinalMessage to
  // one call.
  if (event->isAccepted() && !finalMessageSent_) {
    finalMessageSent_ = true;
    OnFinalMessage();
  }
}

void Window::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!acceptDrops() || !data->hasUrls()) return;
  const QList<QUrl> urls = data->urls();
  // One local file is enough to accept the drag; dropEvent then leaves out the other URLs.
  if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
    event->acceptProposedAction();
  }
}

void Window::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OnFilesDropped(paths);
}

Qt::Edges Window::EdgesAt(const QPoint& position) const {
  if (kind_ != WindowKind::kMain || isMaximized() || isFullScreen() ||
      minimumSize() == maximumSize()) {
    return {};
  }
  // At a width of 800, x from 0 to 5 is the left edge and x from 794 up the right one. A point
  // such as (3, 2) sets left and top together and so resizes from the corner.
  Qt::Edges edges;
  if (position.x() < kResizeBorder) edges |= Qt::LeftEdge;
  if (position.x() >= width() - kResizeBorder) edges |= Qt::RightEdge;
  if (position.y() < kResizeBorder) edges |= Qt::TopEdge;
  if (position.y() >= height() - kResizeBorder) edges |= Qt::BottomEdge;
  return edges;
}

bool Window::InCaptionBand(const QPoint& position) const {
  return position.y() >= 0 && position.y() < paintManager_.CaptionHeight();
}

void Window::ClipToRoundCorners() {
  const int radius = paintManager_.RoundCorner();
  if (radius <= 0 || isMaximized() || isMinimized() || isFullScreen()) {
    clearMask();
    return;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius, radius);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace windowkit
