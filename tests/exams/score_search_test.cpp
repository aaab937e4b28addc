// The search over a sheet: the classes and the fields a class names, the
// eight operators, the keyword always quoted, and only the sheet's own
// result columns as fields.
#include "app/exams/score_search_service.h"
#include "app/exams/score_search_window.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace sa::exams {
namespace {

// Adds class 10 of grade 1 next to the fixture's class 1, so the two classes name different fields
// and the range combo has two choices.
class ScoreSearchTest : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    school.addClass(QStringLiteral("高中1年级10班"), QStringLiteral("1"), QStringLiteral("10"), {}, QStringLiteral("理本"));
    // Only class 10 names the total caption and a fourth subject; the setup test shows that the
    // field list follows this class.
    exec(QStringLiteral("update 班级表 set Total1='总分',Subject4='物理' where Class='高中1年级10班'"));
    sheet = make(QStringLiteral("期中"));
    const QString t = db::quoteName(sheet.table);
    candidate(sheet.table, "1", "小明", "高中1年级1班", "001", {85, 90});
    candidate(sheet.table, "2", "小红", "高中1年级1班", "002", {60, 70});
    candidate(sheet.table, "3", "大壮", "高中1年级1班", "003", {100, 50});
    // The underscore in this name lets the Contains cases show that '_' is matched as a plain
    // character.
    candidate(sheet.table, "4", "百分_百", "高中1年级10班", "004", {75, 80});
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=1 where class='高中1年级1班'").arg(t));
    exec(QStringLiteral("update %1 set GradeID=1,ClassID=10 where class='高中1年级10班'").arg(t));
    // A new sheet's IDs start at 1382, so ID-1381 gives the four candidates places 1 to 4 in
    // insertion order.
    exec(QStringLiteral("update %1 set ClassPlace=ID-1381,GradePlace=ID-1381").arg(t));
    // The NULL score is the one the Empty operator has to find.
    exec(QStringLiteral("update %1 set Subject2=NULL where name='大壮'").arg(t));
  }
  // Runs the search and returns the name column of each row; a failed query records a test failure
  // carrying the database's error and returns an empty list.
  QStringList names(const SearchRequest& r) {
    const auto found = runSearch(db, sheet.table, r);
    EXPECT_TRUE(found.has_value()) << db.lastError().toStdString();
    QStringList out;
    if (found)
      for (const QStringList& row : found->rows) out << row[kReportNameColumn];
    return out;
  }
  SheetRow sheet;
};

TEST_F(ScoreSearchTest, SetupOffersTheClassesAndTheFieldsTheLastClassNames) {
  const auto setup = readSearchSetup(db, prompt, sheet.table);
  ASSERT_TRUE(setup.has_value());
  // 1班 sorts before 10班, and the last class listed supplies the field captions.
  EXPECT_EQ(setup->classes, (QStringList{"高中1年级1班", "高中1年级10班"}));
  QStringList fields;
  for (const SearchField& f : setup->fields) fields << f.caption + '=' + f.column;
  // The name and the two positions come first, then the total and each subject the class names,
  // each caption paired with its sheet column.
  EXPECT_EQ(fields, (QStringList{"姓名=name", "班序=ClassPlace", "段序=GradePlace", "总分=Total1", "语文=Subject1",
                                 "数学=Subject2", "英语=Subject3", "物理=Subject4"}));
}

TEST_F(ScoreSearchTest, EmptySheetIsToldAndOffersNothing) {
  exec(QStringLiteral("delete from %1").arg(db::quoteName(sheet.table)));
  // A sheet with no rows gives no setup, and the user is told the table seems empty.
  EXPECT_FALSE(readSearchSetup(db, prompt, sheet.table).has_value());
  EXPECT_EQ(prompt.last().text, QStringLiteral("这是一张空表吧。"));
}

TEST_F(ScoreSearchTest, EveryOperatorFindsItsCandidates) {
  // The list order matches SearchOp's values; the window test picks an operator by using the enum
  // value as the combo index.
  EXPECT_EQ(searchOperators(), (QStringList{"大于", "小于", "等于", "大于或等于", "小于或等于", "包含", "不等于", "为空或NULL"}));
  const QString c1 = QStringLiteral("高中1年级1班");
  struct Case {
    QString cls;
    QString field;
    SearchOp op;
    QString keyword;
    QStringList found;
  } cases[] = {
      {c1, "Subject1", SearchOp::Greater, "100", {}},
      {c1, "Subject1", SearchOp::Greater, "84.5", {"小明", "大壮"}},
      {c1, "Subject1", SearchOp::Less, "85", {"小红"}},
      {c1, "Subject1", SearchOp::Equal, " 100 ", {"大壮"}},
      {c1, "Subject1", SearchOp::GreaterOrEqual, "85", {"小明", "大壮"}},
      {c1, "Subject1", SearchOp::LessOrEqual, "85", {"小明", "小红"}},
      {c1, "Subject1", SearchOp::NotEqual, "85", {"小红", "大壮"}},
      {c1, "name", SearchOp::Contains, "小", {"小明", "小红"}},
      {c1, "Subject2", SearchOp::Empty, "", {"大壮"}},
      {{}, "Subject1", SearchOp::GreaterOrEqual, "75", {"小明", "大壮", "百分_百"}},  // every class
      {{}, "name", SearchOp::Contains, "_", {"百分_百"}},   // _ is a letter, not a wildcard
      {{}, "name", SearchOp::Contains, "%", {}},
      {{}, "name", SearchOp::Equal, "' or '1'='1", {}},     // the keyword stays a value
      {{}, "GradePlace", SearchOp::LessOrEqual, "2", {"小明", "小红"}},
  };
  // Greater than 100 finds nobody because the top score is exactly 100; the keyword " 100 " still
  // matches once its spaces are dropped; GradePlace <= 2 finds the first two places made from the
  // IDs.
  for (const Case& c : cases) {
    SearchRequest r{c.cls, c.field, c.op, c.keyword};
    // Every request here must pass the check, so the cases also show which inputs the check
    // allows, such as an empty keyword for Empty.
    EXPECT_TRUE(checkSearch(prompt, r)) << c.field.toStdString() << ' ' << c.keyword.toStdString();
    EXPECT_EQ(names(r), c.found) << c.field.toStdString() << ' ' << int(c.op) << " '" << c.keyword.toStdString() << "'";
  }
}

TEST_F(ScoreSearchTest, IncompleteOrForeignRequestsAreRefused) {
  struct Case {
    SearchRequest request;
    const char* message;
  } cases[] = {
      {{{}, "", SearchOp::Equal, "1"}, "  请选择搜索字段！"},
      {{{}, "ID", SearchOp::Equal, "1"}, "  请选择搜索字段！"},
      {{{}, "name=name or 1", SearchOp::Equal, "1"}, "  请选择搜索字段！"},
      {{{}, "Subject21", SearchOp::Equal, "1"}, "  请选择搜索字段！"},
      {{{}, "Subject1", SearchOp::Greater, "  "}, "  请填写搜索关键词！"},
      {{{}, "Subject1", SearchOp::Greater, "abc"}, "  搜索关键词必须是数字！"},
      // Sent as "?", these would find names holding a "?".
      {{{}, "name", SearchOp::Contains, "😀"}, "关键词中有不能保存的字符：😀\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。"},
      {{{}, "name", SearchOp::Equal, "小😀"}, "关键词中有不能保存的字符：😀\r\n\r\n没有记录可以匹配，请删除这些字符后再搜索。"},
  };
  // The refused fields are an empty one, a real column that is not a result column (ID), an
  // expression, and a subject number the sheet lacks.
  for (const Case& c : cases) {
    // Cleared so that last() reads this case's message and not the one left by the previous case.
    prompt.clear();
    EXPECT_FALSE(checkSearch(prompt, c.request)) << c.request.field.toStdString();
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.message)) << c.request.field.toStdString();
  }
  // runSearch refuses a field outside the result columns by itself, even without checkSearch
  // having run first.
  EXPECT_FALSE(runSearch(db, sheet.table, {{}, "ID", SearchOp::Equal, "1"}).has_value());
  // An empty field needs no keyword; a name needs no number.
  EXPECT_TRUE(checkSearch(prompt, {{}, "Subject1", SearchOp::Empty, ""}));
  EXPECT_TRUE(checkSearch(prompt, {{}, "name", SearchOp::Greater, "小"}));
}

TEST_F(ScoreSearchTest, WindowHandsBackWhatIsChosen) {
  // Makes sure a Qt application object exists before any widget is built.
  test::qtApp();
  const auto setup = readSearchSetup(db, prompt, sheet.table);
  ASSERT_TRUE(setup.has_value());
  ScoreSearchWindow window(*setup, prompt);
  window.show();
  auto* fields = test::findNamed<QComboBox>(window, "搜索字段组合框");
  auto* columns = test::findNamed<QComboBox>(window, "搜索字段组合框2");
  // The column combo stays hidden; it only follows the caption picked in the visible field combo.
  EXPECT_FALSE(columns->isVisible());
  QTest::mouseClick(test::findNamed<QPushButton>(window, "搜索按钮"), Qt::LeftButton);
  EXPECT_EQ(prompt.last().text, QStringLiteral("  请选择搜索字段！"));
  // The refused click leaves the dialog open and unaccepted, so result() is still 0.
  EXPECT_EQ(window.result(), 0);
  // Index 0 is all classes and the classes follow in setup order, so index 2 picks class 10.
  test::findNamed<QComboBox>(window, "搜索范围组合框")->setCurrentIndex(2);  // after "全部班级"
  fields->setCurrentIndex(fields->findText(QStringLiteral("数学")));
  // Picking a caption moves the hidden combo to that caption's column.
  EXPECT_EQ(columns->currentText(), QStringLiteral("Subject2"));
  test::findNamed<QComboBox>(window, "搜索操作符组合框")->setCurrentIndex(int(SearchOp::GreaterOrEqual));
  QTest::keyClicks(test::findNamed<QLineEdit>(window, "搜索关键词编辑框"), QStringLiteral("80"));
  test::saveScreenshot(window, QStringLiteral("report-search-window"));
  QTest::mouseClick(test::findNamed<QPushButton>(window, "搜索按钮"), Qt::LeftButton);
  // This time the check passes and the dialog is accepted.
  EXPECT_EQ(window.result(), int(QDialog::Accepted));
  const SearchRequest r = window.request();
  EXPECT_EQ(r.className, QStringLiteral("高中1年级10班"));
  EXPECT_EQ(r.field, QStringLiteral("Subject2"));
  EXPECT_EQ(r.op, SearchOp::GreaterOrEqual);
  // Only class 10's candidate is searched, and its Subject2 score of 80 meets >= 80.
  EXPECT_EQ(names(r), QStringList{QStringLiteral("百分_百")});
}

}  // namespace
}  // namespace sa::exams
