#pragma once
// A sheet ready for score entry: `perClass` candidates in each of the grade-1
// classes 高中1年级1班 and 高中1年级2班, admission numbers 1001.., subjects
// 语文, 数学, 英语 in 班级表, and a teacher's state (own folder for caches
// and Users.dat) connected to the test server.
#include <QTemporaryDir>

#include "app/exams/score_entry_service.h"
#include "common/ini_file.h"
#include "tests/exams/exam_fixture.h"

namespace sa::test {

class EntryTest : public ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    sheet = make(QStringLiteral("期中"));
    addCandidates(perClass);
    ASSERT_TRUE(state.db.open(serverParams(QStringLiteral("didododederaz"))));
    state.appDir = dir.path();
    state.schoolName = QStringLiteral("滨江实验中学");
    state.user.levelText = QStringLiteral("1111");
    state.user.level = 1111;
  }
  void addCandidates(int count) {
    for (int c = 1; c <= 2; ++c)
      for (int i = 1; i <= count; ++i) {
        const int n = (c - 1) * count + i;
        candidate(sheet.table, QString::number(n), QStringLiteral("学生%1").arg(n, 3, 10, QLatin1Char('0')),
                  QStringLiteral("高中1年级%1班").arg(c), QString::number(1000 + n));
      }
    exec(QStringLiteral("update %1 set GradeID=1, ClassID=substring(class,6,1), LastPlace=ExamCode-1000, TypeOfClass='理本'")
             .arg(db::quoteName(sheet.table)));
  }
  // An entry session on the sheet, grade 1 (or a class), subject 数学 (Subject2).
  std::unique_ptr<exams::ScoreEntry> session(const QString& className = {}) {
    auto e = std::make_unique<exams::ScoreEntry>(state, prompt);
    e->onStatus = [this](const QString& text) { statuses << text; };
    EXPECT_TRUE(e->open());
    int index = -1;
    for (int i = 0; i < e->sheets().size(); ++i)
      if (e->sheets()[i].table == sheet.table) index = i;
    EXPECT_TRUE(e->chooseSheet(index));
    EXPECT_TRUE(className.isEmpty() ? e->chooseGrade(QStringLiteral("1")) : e->chooseClass(className));
    EXPECT_TRUE(e->chooseSubject(1)) << prompt.last().text.toStdString();
    return e;
  }
  // Subject2 of a candidate on the server, by admission number.
  QString score(int examCode) {
    return scalar(QStringLiteral("select Subject2 from %1 where ExamCode='%2'").arg(db::quoteName(sheet.table)).arg(examCode));
  }
  QString flag(const exams::ScoreEntry& e) const {
    return IniFile(state.usersDatPath()).read(e.cacheFile() + QStringLiteral("数学"), QStringLiteral("失败过多"));
  }
  // Makes every update of the sheet fail while the server stays up.
  void refuseUpdates(bool on) {
    exec(QStringLiteral("drop trigger if exists refuse_scores"));
    if (on)
      exec(QStringLiteral("create trigger refuse_scores before update on %1 for each row "
                          "signal sqlstate '45000' set message_text='refused'")
               .arg(db::quoteName(sheet.table)));
  }

  int perClass = 15;  // a fixture may change it before SetUp
  QTemporaryDir dir;
  exams::SheetRow sheet;
  core::AppState state;
  QStringList statuses;
};

}  // namespace sa::test
