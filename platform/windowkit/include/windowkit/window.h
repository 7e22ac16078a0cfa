// The window base: a frameless top-level window (or a dialog or pop-up owned by another window)
// that draws its own caption band from the layout, moves when dragged there, resizes from its
// edges, clips itself to rounded corners when the layout asks for them, and takes posted user
// messages on its own thread. Programs derive from it and react through the virtual operations.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "windowkit/paint_manager.h"

namespace windowkit {

enum class WindowKind {
  kMain,    // a top-level window with a task-bar entry
  kDialog,  // owned by another window: stays above it, no task-bar entry
  kPopup,   // a pop-up menu: closes on Escape and when the pointer or focus goes elsewhere
};

class Window : public QWidget {
  Q_OBJECT

 public:
  explicit Window(QWidget* owner = nullptr, WindowKind kind = WindowKind::kMain);
  ~Window() override;

  // The name the window is known by (its class in the window system's terms); also set as the
  // object name, so tests and style sheets can find the window.
  virtual QString WindowClassName() const = 0;

  PaintManager& paintManager() { return paintManager_; }
  const PaintManager& paintManager() const { return paintManager_; }

  // Builds the layout into the window and sizes the window as the layout says (its geometry,
  // its minimum size, rounded corners). False, with the reason, when the layout cannot be built.
  bool CreateFromLayout(const QString& layoutFile, QString* error = nullptr);

  // Centres the window on another one (or on its screen when null), kept inside that screen's
  // work area.
  void CenterOn(const QWidget* other);

  // Queues a user message for OnUserMessage on the window's thread. Safe from any thread.
  void PostUserMessage(int message, const QVariant& payload = {});
  // Handles the message now when called on the window's thread; from another thread, waits
  // until the window's thread has handled it.
  void SendUserMessage(int message, const QVariant& payload = {});

  // Whether files and folders dropped on the window reach OnFilesDropped.
  void SetAcceptDroppedFiles(bool accept);

 protected:
  virtual void OnUserMessage(int message, const QVariant& payload);
  // A key pressed while the window (or one of its controls that does not use it) has the
  // focus; return true when handled.
  virtual bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Local paths of the dropped files and folders, in drop order.
  virtual void OnFilesDropped(const QStringList& paths);
  // The window was closed and is about to go away: release what refers to its controls.
  virtual void OnFinalMessage();

  // Qt's side.
  bool event(QEvent* event) override;
  // Watches the window system's window, which sees the pointer before any control does, so
  // that the edges resize even where a control reaches them.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Qt::Edges EdgesAt(const QPoint& position) const;
  void ShowEdgeCursor(Qt::Edges edges);
  bool ToggleMaximizedFromCaption(QEvent* event);
  bool InCaptionBand(const QPoint& position) const;
  void ClipToRoundCorners();

  PaintManager paintManager_;
  WindowKind kind_;
  bool finalMessageSent_ = false;
  QPointer<QObject> watchedHandle_;  // the window system's window, once it exists
};

// The user-message event the window posts to itself; public so that tests can wait for it.
QEvent::Type UserMessageEventType();

}  // namespace windowkit
