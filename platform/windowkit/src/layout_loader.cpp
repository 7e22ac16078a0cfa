// Layouts are Qt Designer forms; the loader only needs to learn the kit's own classes.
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
      return QUiLoader::createWidget(className, parent, name);
    }
    widget->setObjectName(name);
    return widget;
  }
};

}  // namespace

QWidget* LoadLayout(QIODevice& layout, QWidget* parent, QString* error) {
  KitUiLoader loader;
  QWidget* root = loader.load(&layout, parent);
  if (!root) {
    if (error) {
      *error = loader.errorString().isEmpty() ? QStringLiteral("not a layout file")
                                              : loader.errorString();
    }
    return nullptr;
  }
  return root;
}

}  // namespace windowkit
