// The rosters: one class, the whole school, the graduates of a date and the
// early leavers, with their orders, titles and footers, and the table model
// that shows them.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/students/roster_leavers_page.h"
#include "app/students/roster_model.h"
#include "app/students/roster_page.h"
#include "app/students/roster_service.h"
#include "common/gbk.h"
#include "tests/students/student_records_fixture.h"

namespace sa::students {
namespace {

using test::PupilRow;
using ui::ScriptedPrompt;

// Personal codes are given in call order: 赵一 1, 安二 2, 孙三 3, 白四 4, 周五 5.
class Rosters : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // If the base SetUp failed, the database is not usable, so no rows are added.
    if (HasFatalFailure()) return;
    // Added in neither name nor number order.
    school.addClass(QStringLiteral("高中2年级10班"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("刘老师"));
    school.addClass(QStringLiteral("高中2年级2班"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("陈老师"));
    school.addClass(QStringLiteral("高中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("王老师"));
    pupil(QStringLiteral("高中2年级2班"), QStringLiteral("赵一"), QStringLiteral("男"));
    pupil(QStringLiteral("高中2年级2班"), QStringLiteral("安二"), QStringLiteral("女"));
    pupil(QStringLiteral("高中2年级2班"), QStringLiteral("孙三"), QStringLiteral("男"));
    pupil(QStringLiteral("高中2年级10班"), QStringLiteral("白四"), QStringLiteral("女"));
    // 周五's sex is 未填, which the footers count as a girl.
    pupil(QStringLiteral("高中1年级1班"), QStringLiteral("周五"), QStringLiteral("未填"));
  }
  // Each call takes the next personal code and sets student number S plus that code. The leaving
  // date defaults to "-" and the address is the name plus 家. The returned value is used as the
  // pupil's ID.
  QString pupil(const QString& cls, const QString& name, const QString& sex, const QString& table = QStringLiteral("学籍表"),
                const QString& leaving = QStringLiteral("-")) {
    return school.addPupil(table, PupilRow(cls, name, sex, QString::number(++code),
                                           {{QStringLiteral("StudentNumber"), QStringLiteral("S%1").arg(code)},
                                            {QStringLiteral("LeavingDate"), leaving},
                                            {QStringLiteral("HomeAddress"), name + QStringLiteral("家")}}));
  }
  // The heading is looked up among the columns, and a later duplicate wins. That cell is then read
  // from every row in loaded order.
  static QStringList column(const RosterData& d, const char* heading, const QVector<RosterColumn>& columns) {
    int at = -1;
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].heading == QString::fromUtf8(heading)) at = i;
    QStringList out;
    for (int r = 0; r < d.count(); ++r) out << d.cell(r, at);
    return out;
  }

  test::SchoolFixture school{db};
  int code = 0;
};

TEST_F(Rosters, AClassInNameOrderWithItsTutorAndCounts) {
  const RosterData d = loadRoster(db, classRosterSql(db, QStringLiteral("高中2年级2班")), inSchoolRosterColumns());
  ASSERT_TRUE(d.ok);
  // This is pinyin order: 安 (an), then 孙 (sun), then 赵 (zhao).
  EXPECT_EQ(column(d, "姓名", inSchoolRosterColumns()),
            (QStringList{QStringLiteral("安二"), QStringLiteral("孙三"), QStringLiteral("赵一")}));
  // 序号 shows the personal code; every row carries code and ID.
  EXPECT_EQ(column(d, "序号", inSchoolRosterColumns()), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
  EXPECT_EQ(column(d, "家庭住址", inSchoolRosterColumns()).first(), QStringLiteral("安二家"));
  EXPECT_EQ(d.row(0).code, QStringLiteral("2"));
  EXPECT_FALSE(d.row(0).id.isEmpty());
  const ClassList classes = readClasses(db);
  // 高中2年级2班 becomes 高二（2）班.
  EXPECT_EQ(classRosterTitle(QStringLiteral("实验中学"), QStringLiteral("高中2年级2班")), QStringLiteral("实验中学高二（2）班学生花名册"));
  // 赵一 and 孙三 are the two boys and 安二 the one girl, giving 3 in all.
  EXPECT_EQ(classRosterFooter(classes.tutorOf(QStringLiteral("高中2年级2班")), d), QStringLiteral("班主任：陈老师 共3人(男2人,女1人)"));
}

TEST_F(Rosters, TheWholeSchoolFollowsTheTextOrderOfGradeAndClass) {
  const RosterData d = loadRoster(db, wholeSchoolRosterSql(), inSchoolRosterColumns());
  ASSERT_TRUE(d.ok);
  QStringList classes;
  for (int r = 0; r < d.count(); ++r) classes << d.row(r).className;
  // Class 10 before class 2 here, unlike the class chooser.
  EXPECT_EQ(classes, (QStringList{QStringLiteral("高中1年级1班"), QStringLiteral("高中2年级10班"), QStringLiteral("高中2年级2班"),
                                  QStringLiteral("高中2年级2班"), QStringLiteral("高中2年级2班")}));
  // mid(2) skips the 高中1年级1班 and 高中2年级10班 rows to reach the three 2班 pupils in name order.
  EXPECT_EQ(column(d, "姓名", inSchoolRosterColumns()).mid(2),
            (QStringList{QStringLiteral("安二"), QStringLiteral("孙三"), QStringLiteral("赵一")}));
  // The class chooser orders by number, so 2班 comes before 10班.
  EXPECT_EQ(readClasses(db).names(),
            (QStringList{QStringLiteral("高中1年级1班"), QStringLiteral("高中2年级2班"), QStringLiteral("高中2年级10班")}));
  // Anything but 男 counts as a girl.
  EXPECT_EQ(wholeSchoolRosterFooter(d), QStringLiteral("本校共有5人 其中男生2人 女生3人"));
  EXPECT_EQ(wholeSchoolRosterTitle(QStringLiteral("实验中学")), QStringLiteral("实验中学全部学生学生花名册"));
}

// 初中 and 高中 share grade and class numbers. Each class must stay together,
// whatever order the rows were added in, in the roster and the class chooser.
TEST_F(Rosters, SectionsSharingGradeNumbersStayTogetherInAFixedOrder) {
  // These two 初中 classes share grade 1 and class numbers 1 and 2 with the 高中 section.
  school.addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("林老师"));
  school.addClass(QStringLiteral("初中1年级2班"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("马老师"));
  // Names interleave across the two first classes in pinyin order.
  pupil(QStringLiteral("初中1年级1班"), QStringLiteral("白一"), QStringLiteral("男"));
  pupil(QStringLiteral("高中1年级1班"), QStringLiteral("陈二"), QStringLiteral("女"));
  pupil(QStringLiteral("初中1年级1班"), QStringLiteral("丁三"), QStringLiteral("女"));
  pupil(QStringLiteral("初中1年级2班"), QStringLiteral("艾四"), QStringLiteral("男"));
  const RosterData d = loadRoster(db, wholeSchoolRosterSql(), inSchoolRosterColumns());
  ASSERT_TRUE(d.ok);
  QStringList rows;
  for (int i = 0; i < d.count(); ++i)
    if (const RosterRow r = d.row(i); r.className.contains(QStringLiteral("1年级")))
      rows << r.className + QLatin1Char('/') + r.cells.value(2);
  // Class 1 of both sections comes before class 2, with 初中 before 高中. Within a class, 白 (bai)
  // precedes 丁 (ding) and 陈 (chen) precedes 周 (zhou).
  EXPECT_EQ(rows, (QStringList{QStringLiteral("初中1年级1班/白一"), QStringLiteral("初中1年级1班/丁三"),
                               QStringLiteral("高中1年级1班/陈二"), QStringLiteral("高中1年级1班/周五"),
                               QStringLiteral("初中1年级2班/艾四")}));
  EXPECT_EQ(readClasses(db).names().mid(0, 3),
            (QStringList{QStringLiteral("初中1年级1班"), QStringLiteral("高中1年级1班"), QStringLiteral("初中1年级2班")}));
}

TEST_F(Rosters, GraduatesByDateNewestFirstAndLeavers) {
  // One date is inserted twice. The list keeps the duplicate.
  for (const char* date : {"2011年7月1日", "2012年7月1日", "2012年7月1日"})
    school.run(QStringLiteral("insert into 毕业时间表 values ('%1')").arg(QString::fromUtf8(date)));
  const DateList dates = readGraduationDates(db);
  ASSERT_TRUE(dates.ok);
  // Dates come newest first, with both copies of the repeated date.
  EXPECT_EQ(dates.dates, (QStringList{QStringLiteral("2012年7月1日"), QStringLiteral("2012年7月1日"), QStringLiteral("2011年7月1日")}));

  pupil(QStringLiteral("初中3年级1班"), QStringLiteral("毕二"), QStringLiteral("女"), QStringLiteral("毕业表"), QStringLiteral("2012年7月1日"));
  pupil(QStringLiteral("初中3年级1班"), QStringLiteral("毕一"), QStringLiteral("男"), QStringLiteral("毕业表"), QStringLiteral("2012年7月1日"));
  pupil(QStringLiteral("初中3年级2班"), QStringLiteral("早届"), QStringLiteral("男"), QStringLiteral("毕业表"), QStringLiteral("2011年7月1日"));
  // Only the 2012 graduates are selected, so 早届 from 2011 is left out.
  const RosterData g = loadRoster(db, graduatesRosterSql(db, QStringLiteral("2012年7月1日")), leaverRosterColumns());
  ASSERT_TRUE(g.ok);
  // Both names start with bi, and 二 (er) sorts before 一 (yi).
  EXPECT_EQ(column(g, "姓名", leaverRosterColumns()), (QStringList{QStringLiteral("毕二"), QStringLiteral("毕一")}));
  EXPECT_EQ(column(g, "离校时间", leaverRosterColumns()), QStringList(2, QStringLiteral("2012年7月1日")));
  EXPECT_EQ(column(g, "所在班级", leaverRosterColumns()), QStringList(2, QStringLiteral("初中3年级1班")));
  // The title uses only the year part of the date.
  EXPECT_EQ(graduatesRosterTitle(QStringLiteral("实验中学"), QStringLiteral("2012年7月1日")), QStringLiteral("实验中学2012年毕业学生花名册"));
  EXPECT_EQ(graduatesRosterFooter(g), QStringLiteral("本年度毕业生2人 其中男生1人 女生1人"));

  pupil(QStringLiteral("高中1年级1班"), QStringLiteral("转走"), QStringLiteral("女"), QStringLiteral("转退表"), QStringLiteral("2024年10月8日"));
  const RosterData l = loadRoster(db, leaversRosterSql(), leaverRosterColumns());
  ASSERT_EQ(l.count(), 1);
  EXPECT_EQ(leaversRosterTitle(QStringLiteral("实验中学")), QStringLiteral("实验中学因转学、退学等原因离校的学生花名册"));
  EXPECT_EQ(leaversRosterFooter(l), QStringLiteral("本校因转学、退学等原因离校的共有1人 其中男生0人 女生1人"));

  // graduationYear keeps the text up to and including 年.
  EXPECT_EQ(graduationYear(QStringLiteral("2011年7月1日")), QStringLiteral("2011年"));
  EXPECT_EQ(graduationYear(QStringLiteral("1999年12月31日")), QStringLiteral("1999年"));
}

TEST_F(Rosters, TheModelShowsRowsAndTakesOneOut) {
  test::qtApp();  // the boy and girl pictures
  RosterModel model(leaverRosterColumns());
  RosterData d = loadRoster(db, classRosterSql(db, QStringLiteral("高中2年级2班")), leaverRosterColumns());
  model.setRoster(d);
  ASSERT_EQ(model.rowCount(), 3);
  // Column 0 has an empty heading. It is the row-number column, so row 2 shows 3.
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
  EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), QStringLiteral("离校时间"));
  EXPECT_EQ(model.data(model.index(2, 0)).toInt(), 3);  // the unnamed column numbers the rows
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("安二"));
  // The name cell carries a picture for the pupil's sex.
  EXPECT_FALSE(model.data(model.index(0, 2), Qt::DecorationRole).isNull());
  EXPECT_EQ(model.data(model.index(0, 2), RosterModel::kCodeRole).toString(), QStringLiteral("2"));
  // d.id(1) is 孙三's ID, in name order 安二, 孙三, 赵一. Removing it leaves one boy and one girl, and 赵一
  // moves up to row 1.
  EXPECT_TRUE(model.removeId(d.id(1)));
  // An unknown ID returns false and leaves the rows unchanged.
  EXPECT_FALSE(model.removeId(QStringLiteral("999999")));
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.boys(), 1);
  EXPECT_EQ(model.girls(), 1);
  EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("赵一"));
}

// A GBK character whose second byte is the given ASCII byte (0x5C is the
// backslash, 0x60 the backquote).
QString gbkCharWithTrail(unsigned char lead, unsigned char trail) {
  // The two bytes plus a terminating zero are decoded as GBK. The encoded text then holds an ASCII
  // byte value inside a double-byte character.
  const char bytes[] = {char(lead), char(trail), 0};
  return gbk::decode(QByteArray(bytes));
}

// The model keeps the rows in one block of fetched bytes and decodes a cell
// only when it is asked for: every cell, code and ID must come out exactly as
// the server sent it, empty fields and texts a user typed included.
TEST_F(Rosters, TheModelShowsEveryFieldExactlyAsStored) {
  test::qtApp();
  // This mixes a single quote, a double quote, a backslash, "%1", the SQL wildcards _ and %, and a
  // trailing space with three GBK characters whose trail bytes are 0x5C, 0x5C and 0x60.
  const QString odd = QStringLiteral("O'Brien \"1\" C:\\ %1 _% ") + gbkCharWithTrail(0xBF, 0x5C) +
                      gbkCharWithTrail(0x95, 0x5C) + gbkCharWithTrail(0x81, 0x60);
  // The round trip is checked at byte level, so the last six encoded bytes must be exactly those
  // pairs.
  ASSERT_EQ(gbk::encode(odd).right(6), QByteArray("\xBF\x5C\x95\x5C\x81\x60"));
  // The name is one such character followed by a real backslash. Its ID is kept to find the row
  // later.
  const QString id = pupil(QStringLiteral("高中2年级2班"), gbkCharWithTrail(0xBF, 0x5C) + QStringLiteral("\\"),
                           QStringLiteral("男"));
  // Telephone and nationality are set empty, and Positon gets backquoted text. db.esc escapes the
  // values placed in the statement.
  school.run(QStringLiteral("update 学籍表 set HomeAddress='%1',Telephone='',nationality='',Positon='%2' where ID=%3")
                 .arg(db.esc(odd), db.esc(QStringLiteral("`班长`")), id));

  const struct {
    const char* what;
    QString sql;
    const QVector<RosterColumn>& columns;
  } cases[] = {
      {"whole school", wholeSchoolRosterSql(), inSchoolRosterColumns()},
      {"one class", classRosterSql(db, QStringLiteral("高中2年级2班")), inSchoolRosterColumns()},
      // Numbered rows, and a column the statement does not select.
      {"leaver columns", classRosterSql(db, QStringLiteral("高中2年级2班")), leaverRosterColumns()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RosterModel model(c.columns);
    model.setRoster(loadRoster(db, c.sql, c.columns));
    // The same statement, run directly, is the reference each model cell must equal.
    db::Result expected = db.query(c.sql);
    ASSERT_TRUE(expected.ok());
    ASSERT_EQ(model.rowCount(), expected.rowCount());
    int boys = 0;
    // r counts model rows while expected.next() walks the result, so both must come in the same
    // order.
    for (int r = 0; expected.next(); ++r) {
      for (int col = 0; col < c.columns.size(); ++col) {
        const QString& source = c.columns[col].source;
        const QVariant shown = model.data(model.index(r, col));
        // A column with an empty source is the row-number column, showing r + 1.
        if (source.isEmpty())
          EXPECT_EQ(shown.toInt(), r + 1);
        else
          EXPECT_EQ(shown.toString(), expected.value(source)) << "row " << r << ", " << source.toStdString();
      }
      // Every row, whatever columns are shown, gives its personal code and ID through these roles.
      EXPECT_EQ(model.data(model.index(r, 0), RosterModel::kCodeRole).toString(), expected.value(QStringLiteral("PersonalCode")));
      EXPECT_EQ(model.data(model.index(r, 0), RosterModel::kIdRole).toString(), expected.value(QStringLiteral("ID")));
      const std::optional<RosterRow> row = model.rowAt(r);
      ASSERT_TRUE(row.has_value());
      EXPECT_EQ(row->name, expected.value(QStringLiteral("name")));
      EXPECT_EQ(row->sex, expected.value(QStringLiteral("sex")));
      EXPECT_EQ(row->className, expected.value(QStringLiteral("class")));
      // The boys are counted with isBoy, and every other row must count as a girl.
      boys += isBoy(expected.value(QStringLiteral("sex")));
    }
    EXPECT_EQ(model.boys(), boys);
    EXPECT_EQ(model.girls(), model.rowCount() - boys);
    // One past the last row, rowAt gives no value and data an invalid QVariant.
    EXPECT_FALSE(model.rowAt(model.rowCount()).has_value());
    EXPECT_FALSE(model.data(model.index(model.rowCount(), 1)).isValid());
  }
  RosterModel model(inSchoolRosterColumns());
  model.setRoster(loadRoster(db, wholeSchoolRosterSql(), inSchoolRosterColumns()));
  // The updated pupil is looked up by its ID in the whole-school roster.
  const int at = model.rowOfId(id);
  ASSERT_GE(at, 0);
  EXPECT_EQ(model.data(model.index(at, 5)).toString(), odd);
  EXPECT_EQ(model.data(model.index(at, 2)).toString(), gbkCharWithTrail(0xBF, 0x5C) + QStringLiteral("\\"));
  EXPECT_EQ(model.data(model.index(at, 6)).toString(), QStringLiteral("`班长`"));
  // The two fields blanked by the update come back as empty strings.
  EXPECT_EQ(model.data(model.index(at, 4)).toString(), QString());
  EXPECT_EQ(model.data(model.index(at, 9)).toString(), QString());
}

// Taking pupils out leaves the fetched rows alone and maps the shown rows
// over them: the right pupil goes (ID 1, not 10 or 11), the counts follow,
// the numbering closes up, and a failed statement leaves an empty model.
TEST_F(Rosters, TheModelTakesOutExactlyThePupilAsked) {
  test::qtApp();
  // This adds six girls with codes 6 to 11, giving 11 rows in all.
  for (int i = 0; i < 6; ++i) pupil(QStringLiteral("高中2年级2班"), QStringLiteral("学生%1").arg(i), QStringLiteral("女"));
  RosterModel model(leaverRosterColumns());
  // Putting 学籍表 in place of 转退表 lists every in-school pupil with the leaver columns.
  model.setRoster(loadRoster(db, leaversRosterSql().replace(QStringLiteral("转退表"), QStringLiteral("学籍表")),
                             leaverRosterColumns()));
  ASSERT_EQ(model.rowCount(), 11);
  ASSERT_GE(model.rowOfId(QStringLiteral("10")), 0);
  ASSERT_GE(model.rowOfId(QStringLiteral("11")), 0);
  // ID 1 belongs to 赵一, the first pupil added.
  const std::optional<RosterRow> first = model.rowAt(model.rowOfId(QStringLiteral("1")));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->name, QStringLiteral("赵一"));

  // Removing 1 first, then 11 and 10, checks that IDs sharing a leading digit are not mixed up.
  for (const char* id : {"1", "11", "10"}) {
    SCOPED_TRACE(id);
    const int row = model.rowOfId(QString::fromLatin1(id));
    ASSERT_GE(row, 0);
    // The next row's ID is saved first. After removal, that pupil must take over the same row.
    const QString below = row + 1 < model.rowCount() ? model.rowAt(row + 1)->id : QString();
    const int boys = model.boys(), girls = model.girls();
    const bool boy = isBoy(model.rowAt(row)->sex);
    ASSERT_TRUE(model.removeId(QString::fromLatin1(id)));
    EXPECT_EQ(model.rowOfId(QString::fromLatin1(id)), -1);
    // Removing the same ID a second time fails.
    EXPECT_FALSE(model.removeId(QString::fromLatin1(id)));
    EXPECT_EQ(model.boys(), boys - (boy ? 1 : 0));
    EXPECT_EQ(model.girls(), girls - (boy ? 0 : 1));
    if (!below.isEmpty()) {
      EXPECT_EQ(model.rowAt(row)->id, below);
    }
  }
  // 11 rows minus the 3 removed gives 8.
  EXPECT_EQ(model.rowCount(), 8);
  EXPECT_EQ(model.counts().count(), 8);
  EXPECT_EQ(model.boys() + model.girls(), 8);
  // Numbering closes up, so the last row shows 8.
  EXPECT_EQ(model.data(model.index(7, 0)).toInt(), 8);
  EXPECT_GE(model.rowOfId(QStringLiteral("2")), 0);

  // A statement on a table that does not exist fails. Loading that result empties the model and
  // its counts.
  model.setRoster(loadRoster(db, QStringLiteral("select * from 没有这张表"), leaverRosterColumns()));
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.boys() + model.girls(), 0);
  EXPECT_EQ(model.rowOfId(QStringLiteral("2")), -1);
}

class RosterPages : public Rosters {
 protected:
  void SetUp() override {
    // The pages are widgets, so the application is created before the base SetUp.
    test::qtApp();
    Rosters::SetUp();
    if (HasFatalFailure()) return;
    // The pages read through state.db, a second connection, not the fixture's db.
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    // The school name is the prefix of every title below.
    state.schoolName = QStringLiteral("实验中学");
  }
  core::AppState state;
  ScriptedPrompt prompt;
};

TEST_F(RosterPages, TheInSchoolPageShowsAClassOrTheWholeSchool) {
  InSchoolRosterPage page(state, prompt);
  QString heading;
  // There are four status parts, indexed by the part number the signal passes.
  QStringList status(4);
  QObject::connect(&page, &InSchoolRosterPage::headingChanged, [&](const QString& t) { heading = t; });
  QObject::connect(&page, &InSchoolRosterPage::statusChanged, [&](int part, const QString& t) { status[part] = t; });
  ASSERT_TRUE(page.open());
  // The page opens on the first class in chooser order.
  EXPECT_EQ(page.chosenClass(), QStringLiteral("高中1年级1班"));
  EXPECT_EQ(heading, QStringLiteral("实验中学高一（1）班学生花名册"));
  EXPECT_EQ(status[2], QStringLiteral("    当前状态：在校学生列表"));
  EXPECT_EQ(status[3], QStringLiteral("  提示： 双击选择项可查看详细资料，右击选择项可弹出操作菜单,选中[登分表]打印班用登分表。"));
  auto* footer = page.findChild<QLabel*>(QStringLiteral("在校生统计标签"));
  // 周五 is counted as a girl.
  EXPECT_EQ(footer->text(), QStringLiteral("班主任：王老师 共1人(男0人,女1人)"));

  // Changing the chooser's text reloads the roster for that class.
  page.findChild<QComboBox*>(QStringLiteral("在校生列表班级组合框"))->setCurrentText(QStringLiteral("高中2年级2班"));
  EXPECT_EQ(page.model()->rowCount(), 3);
  EXPECT_EQ(footer->text(), QStringLiteral("班主任：陈老师 共3人(男2人,女1人)"));

  QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("全部按钮")), Qt::LeftButton);
  EXPECT_EQ(page.showing(), InSchoolRosterPage::Showing::WholeSchool);
  EXPECT_EQ(page.model()->rowCount(), 5);
  EXPECT_EQ(heading, QStringLiteral("实验中学全部学生学生花名册"));
  EXPECT_EQ(footer->text(), QStringLiteral("本校共有5人 其中男生2人 女生3人"));
  EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("全校搜索按钮"))->isEnabled());
  // Opening and switching the view must not raise any prompt.
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(RosterPages, NothingToShowIsTold) {
  LeaversRosterPage leavers(state, prompt);
  // With no graduation dates, openGraduates fails and says so.
  EXPECT_FALSE(leavers.openGraduates());
  EXPECT_EQ(prompt.last().text, QStringLiteral("目前没有毕业生数据！"));
  EXPECT_FALSE(leavers.openLeavers());
  EXPECT_EQ(prompt.last().text, QStringLiteral("目前本校没有因转学、退学等原因离校的学生数据！"));
  school.run(QStringLiteral("insert into 毕业时间表 values ('2011年7月1日')"));
  // With a date but no graduates, the page still opens but says that year has none.
  EXPECT_TRUE(leavers.openGraduates());
  EXPECT_EQ(prompt.last().text, QStringLiteral("2011年没有毕业生数据！"));
  EXPECT_EQ(leavers.findChild<QPushButton*>(QStringLiteral("离校生搜索按钮"))->text(), QStringLiteral("本届搜索"));

  // With every class deleted, the in-school page cannot open.
  school.run(QStringLiteral("delete from 班级表"));
  InSchoolRosterPage page(state, prompt);
  EXPECT_FALSE(page.open());
  EXPECT_EQ(prompt.last().text, QStringLiteral("目前没有班级数据，请先进行校务设置！"));
}

}  // namespace
}  // namespace sa::students
