#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace sheetmill::ui {
namespace {

const char* LocaleNameOf(UiLanguage language) {
  switch (language) {
    case UiLanguage::kJapanese:
      return "ja";
    case UiLanguage::kSimplifiedChinese:
      return "zh_CN";
    default:
      return nullptr;
  }
}

// The one translator installed at a time; a switch removes the last language's texts.
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

bool LoadQtTranslations(UiLanguage language) {
  std::unique_ptr<QTranslator>& installed = Installed();
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  const char* locale = LocaleNameOf(language);
  if (locale == nullptr) return true;
  auto translator = std::make_unique<QTranslator>();
  // "qt" bundles the base module's texts with those of the other modules.
  if (!translator->load(QLocale(QString::fromLatin1(locale)), QStringLiteral("qt"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

}  // namespace sheetmill::ui
