// Yearly history: a year is replaced only by a complete new copy, and a
// restore brings every table back or none.
#include <QDate>

#include "app/maintenance/history_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/fault_injection.h"
#include "tests/support/test_database.h"

namespace sa::maintenance {
namespace {

const int kYear = QDate::currentDate().year();

// Fixture with two pupils and one class in the live schema and the account at level 1111.
class History : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.user.level = 1111;
    state.user.levelText = QStringLiteral("1111");
    dropYears();
    exec("insert into 学籍表 (ID,name,class) values (1,'甲','1年级1班'),(2,'乙','1年级1班')");
    exec("insert into 班级表 (Class,GradeID,ClassID) values ('1年级1班','1','1')");
  }
  void TearDown() override { dropYears(); }
  // Drops this year's and last year's history schemas together with their _new and _old variants,
  // so a copy left by an earlier run can neither satisfy nor block these checks.
  void dropYears() {
    for (int y : {kYear, kYear - 1})
      for (const char* suffix : {"", "_new", "_old"})
        db.execute(QStringLiteral("drop database if exists h%1h%2").arg(y).arg(QString::fromUtf8(suffix)));
  }
  // Replaces the word YEAR in sql with the history schema name for year, for example in select
  // count(*) from YEAR.学籍表.
  QString inYear(const QString& sql, int year = kYear) {
    return scalar(QString(sql).replace(QStringLiteral("YEAR"), historyDatabase(year)));
  }

  core::AppState state;
  ui::ScriptedPrompt prompt;
};

TEST_F(History, AYearIsReplacedOnlyByACompleteCopy) {
  ASSERT_TRUE(backupAsHistory(state, prompt, false));
  const QString tables = scalar("select count(*) from information_schema.TABLES where TABLE_SCHEMA='didododederaz'");
  // Every live table is copied and each copy must succeed, so the same count appears twice, with 0
  // failures.
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  您备份了%1个数据表，其中%1个成功，0个失败。").arg(tables)});
  EXPECT_EQ(inYear("select count(*) from YEAR.学籍表"), "2");
  EXPECT_EQ(historyItems(db).value_or(QStringList()), QStringList{historyItem(kYear)});

  exec("delete from 学籍表 where ID=2");
  prompt.clear();
  EXPECT_FALSE(backupAsHistory(state, prompt, false));  // "覆盖？" answered No
  EXPECT_EQ(prompt.last().text, QStringLiteral("本年度的历史资料已经备份，是否覆盖？"));
  EXPECT_EQ(inYear("select count(*) from YEAR.学籍表"), "2");

  // A table that cannot be copied: the old year stays whole.
  exec("create view 视图 as select 1 as a");
  prompt.clear();
  prompt.answer(true);
  EXPECT_FALSE(backupAsHistory(state, prompt, false));
  EXPECT_EQ(inYear("select count(*) from YEAR.学籍表"), "2");
  EXPECT_EQ(scalar("select count(*) from information_schema.SCHEMATA where SCHEMA_NAME like 'h%h\\_%'"), "0");
  exec("drop view 视图");

  prompt.clear();
  prompt.answer(true);
  EXPECT_TRUE(backupAsHistory(state, prompt, false));
  // Only a complete copy replaces the year, and it now has the 1 remaining pupil.
  EXPECT_EQ(inYear("select count(*) from YEAR.学籍表"), "1");

  core::AppState low;
  ASSERT_TRUE(low.db.open(test::serverParams(QStringLiteral("didododederaz"))));
  low.user.level = 1110;
  prompt.clear();
  // Level 1110 is refused with this text alone, before any question is asked.
  EXPECT_FALSE(backupAsHistory(low, prompt, false));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  你的权限不够。")});
}

TEST_F(History, ARestoreBringsBackEveryTableOrNone) {
  ASSERT_TRUE(backupAsHistory(state, prompt, false));
  // An older layout: the year lacks a column the live table has now.
  exec(QStringLiteral("alter table %1.班级表 drop column ClassTutor").arg(historyDatabase(kYear)));
  exec("delete from 学籍表");
  exec("update 班级表 set GradeID='9'");
  const test::TableState emptied = test::tableState(db, {QStringLiteral("学籍表"), QStringLiteral("班级表")});

  {
    // With inserts into 班级表 failing, 学籍表 must stay empty and 班级表 must keep GradeID 9.
    const test::FaultTrigger fault(QStringLiteral("班级表"), test::Statement::Insert, test::FaultAction::Fail);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    prompt.clear();
    EXPECT_FALSE(restoreFromHistory(state, prompt, historyItem(kYear), false));
    EXPECT_EQ(test::tableState(db, {QStringLiteral("学籍表"), QStringLiteral("班级表")}), emptied);
  }
  prompt.clear();
  EXPECT_TRUE(restoreFromHistory(state, prompt, historyItem(kYear), false));
  EXPECT_EQ(scalar("select count(*) from 学籍表"), "2");
  EXPECT_EQ(scalar("select GradeID from 班级表"), "1");
  exec("insert into 学籍表 (name,class) values ('新','1年级1班')");
  // The next automatic ID is 3, following the restored IDs 1 and 2.
  EXPECT_EQ(scalar("select ID from 学籍表 where name='新'"), "3");

  struct Case {
    const char* what;
    QString item;
    QString text;
  };
  // An empty item is rejected outright. The older year's warning is declined by the unscripted
  // prompt, so neither case goes further.
  const Case cases[] = {
      {"nothing chosen", QString(), QStringLiteral("  请选择需要还原的数据。")},
      {"an older year, declined", historyItem(kYear - 1),
       QStringLiteral("  您将还原的是%1，属于比较早的备份。决心要继续？").arg(historyItem(kYear - 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.clear();
    EXPECT_FALSE(restoreFromHistory(state, prompt, c.item, false));
    EXPECT_EQ(prompt.last().text, c.text);
  }
  prompt.clear();
  prompt.answer(true);
  // Accepting the warning gets as far as looking for last year's schema, which dropYears removed.
  EXPECT_FALSE(restoreFromHistory(state, prompt, historyItem(kYear - 1), false));
  EXPECT_EQ(prompt.last().text, QStringLiteral("系统找不到%1库！").arg(historyItem(kYear - 1)));
}

}  // namespace
}  // namespace sa::maintenance
