// Layouts are Qt Designer forms; the loader only needs to learn the kit's own classes.
#include <QFileDevice>
#include <QIODevice>
#include <QUiLoader>

#include "windowkit/application.h"
#include "windowkit/list_view.h"
#include "windowkit/popup_menu.h"

namespace windowkit {
namespace {

class KitUiLoader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* widget = nullptr;
    if (className == QLatin1String("KitListView")) {
      widget = new ListView(parent);
    } else if (className == QLatin1String("KitMenuItem")) {
      widget = new MenuItem(parent);
    } else {
      widget = QUiLoader::createWidget(className, parent, name);
      if (!widget) unknownControls_ << QStringLiteral("%1 (class %2)").arg(name, className);
      return widget;
    }
    widget->setObjectName(name);
    return widget;
  }

  // Qt leaves out a control whose class it does not know and builds the rest; for the kit such
  // a layout is broken, since the program would look for that control by name and not find it.
  const QStringList& unknownControls() const { return unknownControls_; }

 private:
  QStringList unknownControls_;
};

}  // namespace

QWidget* LoadLayout(QIODevice& layout, QWidget* parent, QString* error) {
  KitUiLoader loader;
  QWidget* root = loader.load(&layout, parent);
  QString reason;
  if (!root) {
    reason =
        loader.errorString().isEmpty() ? QStringLiteral("not a layout file") : loader.errorString();
  } else if (!loader.unknownControls().isEmpty()) {
    reason = QStringLiteral("unknown control classes: %1")
                 .arg(loader.unknownControls().join(QStringLiteral(", ")));
    delete root;
    root = nullptr;
  }
  if (!root && error) {
    // A file says which one is broken; a buffer's caller names its source itself.
    const auto* file = qobject_cast<QFileDevice*>(&layout);
    *error = file ? QStringLiteral("\"%1\": %2").arg(file->fileName(), reason) : reason;
  }
  return root;
}

}  // namespace windowkit
