/*
 * Turns the search form of a sheet into a score report of the matching candidates. readSearchSetup
 * fills the class and field choosers, and checkSearch must accept a request before searchCondition
 * turns it into SQL. runSearch hands that condition to readScoreReport, so the rows found share
 * the report's columns and order.
 */
#include "app/exams/score_search_service.h"

#include <QRegularExpression>

#include "app/ui/search_keyword.h"

namespace sa::exams {

// The list follows the order of SearchOp, so a chooser index maps directly to the enum.
const QStringList& searchOperators() {
  static const QStringList ops{QStringLiteral("大于"),       QStringLiteral("小于"), QStringLiteral("等于"),
                               QStringLiteral("大于或等于"), QStringLiteral("小于或等于"), QStringLiteral("包含"),
                               QStringLiteral("不等于"),     QStringLiteral("为空或NULL")};
  return ops;
}

std::optional<SearchSetup> readSearchSetup(db::Connection& db, ui::Prompt& prompt, const QString& sheetTable) {
  SearchSetup setup;
  const QString t = db::quoteName(sheetTable);
  db::Result classes = db.query(QStringLiteral("select distinct class from %1 order by GradeID+0 asc,ClassID+0 asc;").arg(t));
  if (!classes) return std::nullopt;
  while (classes.next())
    if (!setup.classes.contains(classes.value(0))) setup.classes << classes.value(0);
  QString namingClass = setup.classes.isEmpty() ? QString() : setup.classes.last();
  db::Result naming;
  if (!namingClass.isEmpty()) {
    naming = db.query(QStringLiteral("select * from 班级表 where Class=%1;").arg(db.quoted(namingClass)));
  } else {
    // Reached when the list is empty or its last entry is blank: the first pair of numbers found
    // picks the naming class instead. A sheet without rows stops here with the empty-table
    // message.
    db::Result numbers = db.query(QStringLiteral("select distinct classID,GradeID from %1;").arg(t));
    if (!numbers) return std::nullopt;
    if (!numbers.atRow()) {
      prompt.message(QStringLiteral("这是一张空表吧。"), QStringLiteral("提示"));
      return std::nullopt;
    }
    naming = db.query(QStringLiteral("select * from 班级表 where ClassID=%1 and GradeID=%2;")
                          .arg(db.quoted(numbers.value(0)), db.quoted(numbers.value(1))));
  }
  if (!naming) return std::nullopt;
  setup.fields = {{QStringLiteral("姓名"), QStringLiteral("name")},
                  {QStringLiteral("班序"), QStringLiteral("ClassPlace")},
                  {QStringLiteral("段序"), QStringLiteral("GradePlace")}};
  // When the naming class has no row in 班级表, only the name and the two positions are offered.
  if (naming.atRow()) {
    for (int n = 1; n <= 10; ++n) {
      const QString name = naming.value(QStringLiteral("Total%1").arg(n)).trimmed();
      if (!name.isEmpty()) setup.fields.append({name, QStringLiteral("Total%1").arg(n)});
    }
    for (int n = 1; n <= 20; ++n) {
      const QString name = naming.value(QStringLiteral("Subject%1").arg(n)).trimmed();
      if (!name.isEmpty()) setup.fields.append({name, QStringLiteral("Subject%1").arg(n)});
    }
  }
  return setup;
}

bool isSearchField(const QString& column) {
  // Anchored at both ends, so "Total11", "Subject0" or a column name with extra text fails the
  // match. Only these column names ever reach the SQL.
  static const QRegularExpression fields(
      QStringLiteral("^(name|ClassPlace|GradePlace|Total([1-9]|10)|Subject([1-9]|1[0-9]|20))$"));
  return fields.match(column).hasMatch();
}

bool checkSearch(ui::Prompt& prompt, const SearchRequest& request) {
  if (request.field.isEmpty() || !isSearchField(request.field)) {
    prompt.message(QStringLiteral("  请选择搜索字段！"), QStringLiteral("提示"));
    return false;
  }
  // The empty test looks at the field alone, so it needs no keyword.
  if (request.op == SearchOp::Empty) return true;
  if (request.keyword.trimmed().isEmpty()) {
    prompt.message(QStringLiteral("  请填写搜索关键词！"), QStringLiteral("提示"));
    return false;
  }
  if (!ui::checkSearchKeyword(prompt, request.keyword)) return false;
  // Positions and scores are numbers: "abc" would silently compare as 0.
  const bool comparison = request.op != SearchOp::Contains;
  // Names compare as text under any operator, and "包含" on a score accepts any keyword.
  if (comparison && request.field != QLatin1String("name")) {
    bool ok = false;
    request.keyword.trimmed().toDouble(&ok);
    if (!ok) {
      prompt.message(QStringLiteral("  搜索关键词必须是数字！"), QStringLiteral("提示"));
      return false;
    }
  }
  return true;
}

QString searchCondition(db::Connection& db, const SearchRequest& request) {
  const QString field = db::quoteName(request.field);
  // "包含" keeps the keyword's spaces as part of what it looks for. The comparisons trim them, which
  // matches the number check in checkSearch.
  const QString keyword = request.op == SearchOp::Contains ? request.keyword : request.keyword.trimmed();
  QString test;
  switch (request.op) {
    case SearchOp::Greater: test = field + QStringLiteral(" >") + db.quoted(keyword); break;
    case SearchOp::Less: test = field + QStringLiteral(" <") + db.quoted(keyword); break;
    case SearchOp::Equal: test = field + QStringLiteral(" =") + db.quoted(keyword); break;
    case SearchOp::GreaterOrEqual: test = field + QStringLiteral(" >=") + db.quoted(keyword); break;
    case SearchOp::LessOrEqual: test = field + QStringLiteral(" <=") + db.quoted(keyword); break;
    case SearchOp::NotEqual: test = field + QStringLiteral(" <>") + db.quoted(keyword); break;
    case SearchOp::Contains: {
      // The keyword's own % and _ are letters to look for, not wildcards.
      test = field + QStringLiteral("  like  '%") + db.esc(db::likeLiteral(keyword)) + QStringLiteral("%'");
      break;
    }
    // The parentheses make the appended class test apply to both branches. A blank text and NULL
    // both count as empty.
    case SearchOp::Empty: test = QStringLiteral("(%1  ='' or  %1  is null)").arg(field); break;
  }
  if (request.className.isEmpty()) return test;
  return test + QStringLiteral(" and class=") + db.quoted(request.className);
}

std::optional<ScoreReport> runSearch(db::Connection& db, const QString& sheetTable, const SearchRequest& request) {
  // searchCondition pastes the field into the SQL, so a field outside the fixed set is turned away
  // here with nullopt, just as a read failure is.
  if (!isSearchField(request.field)) return std::nullopt;
  return readScoreReport(db, sheetTable, request.className, searchCondition(db, request));
}

}  // namespace sa::exams
