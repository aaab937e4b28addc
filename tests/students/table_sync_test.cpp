// "表格同步": the class columns of 学籍表 put back in line with 班级表, by
// class name or by grade and class numbers.
#include "app/students/table_sync_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/test_database.h"

namespace sa::students {
namespace {

using test::PupilRow;

// Title of every sync prompt, whether the sync succeeded or failed.
const QString kTitle = QStringLiteral("结果提示");

class TableSync : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    // Built only after the base setup passed, so the fixture never receives a connection from a
    // failed setup.
    school = std::make_unique<test::SchoolFixture>(db);
    // A primary and a junior-middle class with the same numbers 1/1, two
    // custom classes (0/0) and one class whose numbers no other class has.
    school->addClass(QStringLiteral("1年级1班"), QStringLiteral("1"), QStringLiteral("1"));
    // Shares the numbers 1/1 with 1年级1班, so a sync by numbers can't tell which class a 1/1 pupil
    // belongs to.
    school->addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("理科"));
    school->addClass(QStringLiteral("兴趣班"), QStringLiteral("0"), QStringLiteral("0"));
    school->addClass(QStringLiteral("O'Neil合唱团"), QStringLiteral("0"), QStringLiteral("0"));
    // ClassID='0' hits both 0/0 classes, which marks them both as 自设.
    school->run(QStringLiteral("update 班级表 set ClassCategories='自设' where ClassID='0'"));
    // The only class numbered 2/3, with category 文科; no pupil is added to it here.
    school->addClass(QStringLiteral("2年级3班"), QStringLiteral("2"), QStringLiteral("3"), {}, QStringLiteral("文科"));
    // One pupil 甲 for each of the first four classes, with the new ID kept under the class name
    // for the checks below.
    for (const char* cls : {"1年级1班", "初中1年级1班", "兴趣班", "O'Neil合唱团"})
      ids[QString::fromUtf8(cls)] = school->addPupil(QStringLiteral("学籍表"), PupilRow(QString::fromUtf8(cls), QStringLiteral("甲")));
  }

  // Reads one column of one pupil by ID, as text.
  QString column(const QString& id, const char* column) {
    return school->value(QStringLiteral("select %1 from 学籍表 where ID=%2").arg(QString::fromUtf8(column), id));
  }

  std::unique_ptr<test::SchoolFixture> school;
  ui::ScriptedPrompt prompt;
  QHash<QString, QString> ids;
};

TEST_F(TableSync, ByNumbersRenamesOnlyPupilsOfClassesWithUniqueNumbers) {
  // A pupil whose class was renamed by hand: its numbers still point to 2/3.
  const QString renamed = school->addPupil(
      QStringLiteral("学籍表"),
      PupilRow(QStringLiteral("二（3）班"), QStringLiteral("乙"), QStringLiteral("女"), QStringLiteral("0"),
               {{QStringLiteral("GradeID"), QStringLiteral("2")}, {QStringLiteral("ClassID"), QStringLiteral("3")}}));

  // The sync by numbers must report success.
  EXPECT_TRUE(syncClassesByNumbers(db, prompt));

  // The pupil's GradeID 2 and ClassID 3 match only 2年级3班, so it takes that name and that class's
  // 文科 category.
  EXPECT_EQ(column(renamed, "class"), QStringLiteral("2年级3班"));
  EXPECT_EQ(column(renamed, "TypeOfClass"), QStringLiteral("文科"));
  // Shared numbers and custom classes: every pupil keeps its own class.
  for (auto it = ids.cbegin(); it != ids.cend(); ++it) EXPECT_EQ(column(it.value(), "class"), it.key());
  // The category of this shared-number class is left as it was.
  EXPECT_EQ(column(ids.value(QStringLiteral("初中1年级1班")), "TypeOfClass"), QStringLiteral("理科"));
  // Exactly one prompt is shown, and it is the success notice.
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.last().text, QStringLiteral("根据班级号、年级号校对班级名称、分类，学籍表和班级表同步成功！"));
  EXPECT_EQ(prompt.last().title, kTitle);
  EXPECT_EQ(prompt.last().icon, ui::Icon::Information);
}

TEST_F(TableSync, ByNameSetsNumbersAndCategoryFromTheClassOfThatName) {
  const QString stale = ids.value(QStringLiteral("初中1年级1班"));
  const QString custom = ids.value(QStringLiteral("O'Neil合唱团"));
  // Both pupils get numbers and a category that no class has, so only a lookup by class name can
  // restore them.
  school->run(QStringLiteral("update 学籍表 set GradeID='7',ClassID='9',TypeOfClass='无分类' where ID in (%1,%2)").arg(stale, custom));

  EXPECT_TRUE(syncClassesByName(db, prompt));

  // Restored from the class named 初中1年级1班, even though 1年级1班 has the same numbers.
  EXPECT_EQ(column(stale, "GradeID"), QStringLiteral("1"));
  EXPECT_EQ(column(stale, "ClassID"), QStringLiteral("1"));
  EXPECT_EQ(column(stale, "TypeOfClass"), QStringLiteral("理科"));
  // The name with an apostrophe still finds its 0/0 class.
  EXPECT_EQ(column(custom, "GradeID"), QStringLiteral("0"));
  EXPECT_EQ(column(custom, "ClassID"), QStringLiteral("0"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("根据班级名称校对班级号、年级号、分类，学籍表和班级表同步成功！"));
  EXPECT_EQ(prompt.last().title, kTitle);
  EXPECT_EQ(prompt.last().icon, ui::Icon::Information);
}

TEST_F(TableSync, AFailedStatementIsReportedAsFailure) {
  struct Case {
    bool (*sync)(db::Connection&, ui::Prompt&);
    const char* failure;
  } cases[] = {
      {&syncClassesByName, "根据班级名称校对班级号、年级号、分类，学籍表和班级表同步失败！"},
      {&syncClassesByNumbers, "根据班级号、年级号校对班级名称、分类，学籍表和班级表同步失败！"},
  };
  // With 班级表 renamed, the statements of both syncs fail; the fixture is rebuilt for the next test.
  school->run(QStringLiteral("alter table 班级表 rename to 班级表_gone"));
  for (const Case& c : cases) {
    prompt.clear();
    // Each sync returns false and shows its own failure text with the error icon.
    EXPECT_FALSE(c.sync(db, prompt));
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.failure));
    EXPECT_EQ(prompt.last().title, kTitle);
    EXPECT_EQ(prompt.last().icon, ui::Icon::Error);
  }
}

}  // namespace
}  // namespace sa::students
