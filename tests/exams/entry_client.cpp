// One teacher's machine entering scores through the score-entry window, for
// the tests of several teachers at once. Drives the window's controls as a
// teacher would: chooses the sheet, its only grade and a subject, presses
// "开始登分", finds each candidate by admission number and types the score,
// then presses "结束登分".
//   sa_entry_client FOLDER TABLE SUBJECT DIE_AFTER PAUSE_AT CODE=SCORE...
// FOLDER is the machine's application folder (caches and Users.dat).
// After DIE_AFTER scores the program aborts (0: never). After PAUSE_AT scores
// it writes FOLDER/paused and waits for FOLDER/go (0: never).
// Exit 0 when every score was acknowledged by the server, 5 when some are
// still unsent, other codes when the window could not be set up.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "app/exams/score_entry_window.h"
#include "app/ui/quiet_prompt.h"
#include "tests/support/test_database.h"

namespace {

template <typename T>
T* named(QWidget& w, const char* name) {
  T* found = w.findChild<T*>(QString::fromUtf8(name));
  if (!found) {
    std::fprintf(stderr, "no control %s\n", name);
    std::exit(4);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 6) return 2;
  const QString folder = args[1];
  const int dieAfter = args[4].toInt();
  const int pauseAt = args[5].toInt();

  sa::core::AppState state;
  if (!state.db.open(sa::test::serverParams(QStringLiteral("didododederaz")))) return 3;
  state.appDir = folder;
  state.schoolName = QStringLiteral("滨江实验中学");
  state.user.levelText = QStringLiteral("1111");
  state.user.level = 1111;
  sa::ui::QuietPrompt prompt([](const QString& text, sa::ui::Icon) { std::fprintf(stderr, "box: %s\n", qPrintable(text)); });

  sa::exams::ScoreEntryWindow window(state, prompt);
  window.show();
  if (!window.open()) return 3;
  auto* sheets = named<QComboBox>(window, "登分窗口登分表名称组合框");
  sheets->setCurrentIndex(named<QComboBox>(window, "登分窗口登分表名称组合框2")->findText(args[2]));
  named<QComboBox>(window, "登分窗口学科名组合框")->setCurrentIndex(args[3].toInt());
  auto* start = named<QPushButton>(window, "开始登分按钮");
  QTest::mouseClick(start, Qt::LeftButton);
  if (!window.entry().entering()) return 3;
  auto* find = named<QLineEdit>(window, "寻找学生编辑框");
  auto* score = named<QLineEdit>(window, "分数输入编辑框");
  int typed = 0;
  for (int i = 6; i < args.size(); ++i) {
    const QStringList pair = args[i].split(QLatin1Char('='));
    find->setText(pair.value(0));
    QTest::mouseClick(named<QPushButton>(window, "寻找学生按钮"), Qt::LeftButton);
    score->setText(pair.value(1));
    QTest::keyClick(score, Qt::Key_Return);
    ++typed;
    if (typed == dieAfter) std::abort();
    if (typed == pauseAt) {
      QFile mark(folder + QStringLiteral("/paused"));
      mark.open(QIODevice::WriteOnly);
      mark.close();
      for (int waited = 0; !QFile::exists(folder + QStringLiteral("/go")); waited += 20) {
        if (waited > 120000) return 6;
        QThread::msleep(20);
      }
    }
  }
  QTest::mouseClick(start, Qt::LeftButton);
  std::fprintf(stderr, "%s | %s\n", qPrintable(window.statusText()), qPrintable(window.serverText()));
  return window.entry().canSendAll() ? 5 : 0;
}
