#include "app/ui/qt_chinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sa::ui {

namespace {

// Texts Qt 6 moved to contexts that its Chinese file does not cover yet: the
// kinds of files in the file dialogs ("Folder").
class MissingTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const struct {
      const char* source;
      const char* text;
    } texts[] = {{"Folder", "文件夹"}, {"File", "文件"}, {"Drive", "驱动器"}, {"%1 File", "%1 文件"},
                 {"Unknown", "未知"}, {"Shortcut", "快捷方式"}};
    for (const auto& t : texts)
      if (qstrcmp(source, t.source) == 0) return QString::fromUtf8(t.text);
    return {};
  }
};

}  // namespace

void preferChineseDates() {
  // Qt's file dialogs write dates in the system locale's way. LC_ALL would
  // override LC_TIME: its value moves to LANG, so every other category stays.
  const QByteArray all = qgetenv("LC_ALL");
  if (all.startsWith("zh") || (all.isEmpty() && qgetenv("LC_TIME").startsWith("zh"))) return;
  if (!all.isEmpty()) {
    qputenv("LANG", all);
    qunsetenv("LC_ALL");
  }
  qputenv("LC_TIME", "zh_CN.UTF-8");
}

bool installQtChinese(QCoreApplication& app) {
  QCoreApplication::installTranslator(new MissingTexts(&app));
  auto* translator = new QTranslator(&app);
  // qtbase holds the standard buttons and dialogs; "qt" bundles the others.
  if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    return true;
  delete translator;
  return false;
}

}  // namespace sa::ui
