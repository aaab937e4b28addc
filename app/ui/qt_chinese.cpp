#include "app/ui/qt_chinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sa::ui {

bool installQtChinese(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  // qtbase holds the standard buttons and dialogs; "qt" bundles the others.
  if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    return true;
  delete translator;
  return false;
}

}  // namespace sa::ui
