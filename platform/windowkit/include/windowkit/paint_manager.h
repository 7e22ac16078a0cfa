// The paint manager of a window: builds a layout file of the current skin into its host widget,
// finds the built controls by object name, and turns their Qt signals into named notifications
// for the registered sinks.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "windowkit/notification.h"

namespace windowkit {

namespace detail {
class ControlSignals;
}

class PaintManager {
 public:
  explicit PaintManager(QWidget* host);
  ~PaintManager();
  PaintManager(const PaintManager&) = delete;
  PaintManager& operator=(const PaintManager&) = delete;

  // Reads the layout file through ReadResource and builds it into the host, replacing what an
  // earlier build made; applies the skin's style sheet ("skin.qss", when the skin has one).
  // False, with the reason in *error, when the file is missing or not a layout.
  bool Build(const QString& layoutFile, QString* error = nullptr);
  // Removes the built controls (the host stays).
  void ReleaseControls();
  QWidget* root() const { return root_; }

  // The built control with that object name (compared without regard to case), or null.
  QWidget* FindControl(const QString& name) const;
  template <class Control>
  Control* Find(const QString& name) const {
    return qobject_cast<Control*>(FindControl(name));
  }

  void AddNotifier(NotifySink* sink);
  void RemoveNotifier(NotifySink* sink);
  // Hands the notification to every sink now, on the calling (window) thread.
  void SendNotify(const Notification& notification);
  // Queues it on the host's thread, to be sent after the current event (a menu's command
  // arrives after the menu has closed). Safe to call from any thread.
  void PostNotify(const Notification& notification);

  // What the layout's root widget declares (dynamic properties of the form):
  int CaptionHeight() const;  // "captionHeight": the band at the top that moves the window
  int RoundCorner() const;    // "roundCorner": radius of the window's corners, 0 for square
  QSize MinimumSize() const;  // the root's minimumSize
  QSize InitialSize() const;  // the root's geometry in the layout

 private:
  void ConnectControls();
  void InstallRoot(QWidget* root);
  void ApplySkinStyleSheet();

  QWidget* host_;
  QPointer<QWidget> root_;
  QSize initialSize_;  // the root's size in the layout, before the host's layout resizes it
  std::vector<NotifySink*> sinks_;
  std::unique_ptr<detail::ControlSignals> controlSignals_;  // the current build's connections
  std::shared_ptr<bool> alive_;  // lets a dispatch notice that a sink destroyed the manager
  bool skinStyleApplied_ = false;
};

}  // namespace windowkit
