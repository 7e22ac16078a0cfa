#include "windowkit/paint_manager.h"

#include <QBuffer>
#include <QVBoxLayout>
#include <algorithm>

#include "control_signals.h"
#include "windowkit/application.h"
#include "windowkit/resources.h"

namespace windowkit {
namespace {

constexpr char kSkinStyleSheet[] = "skin.qss";

int IntProperty(const QWidget* widget, const char* name) {
  if (!widget) return 0;
  const QVariant value = widget->property(name);
  return value.isValid() ? value.toInt() : 0;
}

// The host shows the built root edge to edge; a layout the host already has is used as it is.
QLayout* HostLayout(QWidget* host) {
  if (QLayout* layout = host->layout()) return layout;
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

PaintManager::PaintManager(QWidget* host) : host_(host), alive_(std::make_shared<bool>(true)) {}

PaintManager::~PaintManager() {
  *alive_ = false;
  controlSignals_.reset();
}

bool PaintManager::Build(const QString& layoutFile, QString* error) {
  QString reason;
  std::optional<QByteArray> bytes = ReadResource(layoutFile, &reason);
  QWidget* root = nullptr;
  if (bytes) {
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    root = LoadLayout(buffer, host_, &reason);
    if (!root)
      reason = QStringLiteral("the layout \"%1\" cannot be built: %2").arg(layoutFile, reason);
  }
  if (!root) {
    if (error) *error = reason;
    return false;
  }
  ReleaseControls();
  InstallRoot(root);
  ApplySkinStyleSheet();
  ConnectControls();
  Notification init;
  init.type = QString::fromLatin1(notify::kWindowInit);
  init.sender = root->objectName();
  init.control = root;
  PostNotify(init);
  return true;
}

void PaintManager::InstallRoot(QWidget* root) {
  // A form whose top is a dialog or main window would otherwise stay a window of its own.
  if (root->isWindow()) root->setWindowFlags(Qt::Widget);
  initialSize_ = root->geometry().size();
  HostLayout(host_)->addWidget(root);
  root_ = root;
}

void PaintManager::ApplySkinStyleSheet() {
  if (std::optional<QByteArray> style = ReadResource(QString::fromLatin1(kSkinStyleSheet))) {
    host_->setStyleSheet(QString::fromUtf8(*style));
    skinStyleApplied_ = true;
  } else if (skinStyleApplied_) {
    host_->setStyleSheet(QString());  // the new skin has none: drop the old skin's look
    skinStyleApplied_ = false;
  }
}

// The old controls may be in the middle of sending (a click that rebuilds the window), so they
// are silenced and hidden now and deleted once control is back in the event loop.
void PaintManager::ReleaseControls() {
  controlSignals_.reset();
  if (!root_) return;
  QWidget* old = root_;
  root_ = nullptr;
  if (QLayout* layout = host_->layout()) layout->removeWidget(old);
  old->hide();
  old->deleteLater();
}

void PaintManager::ConnectControls() {
  if (root_) controlSignals_ = std::make_unique<detail::ControlSignals>(root_, *this);
}

QWidget* PaintManager::FindControl(const QString& name) const {
  if (!root_ || name.isEmpty()) return nullptr;
  if (root_->objectName().compare(name, Qt::CaseInsensitive) == 0) return root_;
  if (auto* exact = root_->findChild<QWidget*>(name)) return exact;
  const QList<QWidget*> controls = root_->findChildren<QWidget*>();
  const auto found = std::find_if(controls.begin(), controls.end(), [&name](const QWidget* w) {
    return w->objectName().compare(name, Qt::CaseInsensitive) == 0;
  });
  return found == controls.end() ? nullptr : *found;
}

void PaintManager::AddNotifier(NotifySink* sink) {
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void PaintManager::RemoveNotifier(NotifySink* sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

// A sink may remove itself or another sink, or even close and destroy the window, while it
// handles a notification: work from a copy of the list, ask before each call whether the sink
// is still registered, and stop when the manager is gone.
void PaintManager::SendNotify(const Notification& notification) {
  const std::vector<NotifySink*> snapshot = sinks_;
  const std::weak_ptr<bool> alive = alive_;
  for (NotifySink* sink : snapshot) {
    const auto current = alive.lock();
    if (!current || !*current) return;
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) continue;
    sink->Notify(notification);
  }
}

void PaintManager::PostNotify(const Notification& notification) {
  QMetaObject::invokeMethod(
      host_,
      [this, alive = std::weak_ptr<bool>(alive_), notification] {
        const auto current = alive.lock();
        if (current && *current) SendNotify(notification);
      },
      Qt::QueuedConnection);
}

int PaintManager::CaptionHeight() const {
  return IntProperty(root_, "captionHeight");
}

int PaintManager::RoundCorner() const {
  return IntProperty(root_, "roundCorner");
}

QSize PaintManager::MinimumSize() const {
  return root_ ? root_->minimumSize() : QSize();
}

QSize PaintManager::InitialSize() const {
  return root_ ? initialSize_ : QSize();
}

}  // namespace windowkit
