/*
 * Builds and runs pupil searches that match a chosen column against a keyword. The scope decides
 * whether the in-school roster, the graduate table or the transfer-and-leave table is searched,
 * and which result columns are used. searchPupils trims and checks the keyword, defaults the
 * column to the name, runs the SQL from searchSql through loadRoster, and reports the result with
 * searchReport. searchTitle and searchStatus give the matching roster title and status text.
 */
#include "app/students/student_search.h"

#include "app/students/class_naming.h"
#include "app/ui/search_keyword.h"

namespace sa::students {

namespace {

bool isGraduateScope(SearchScope scope) {
  return scope == SearchScope::ThisYearGraduates || scope == SearchScope::AllGraduates;
}

bool isInSchoolScope(SearchScope scope) { return scope == SearchScope::WholeSchool || scope == SearchScope::InClass; }

// Produces column, spacing, then '%keyword%'. The keyword is trimmed and escaped by likeText. The
// column goes in as given.
QString likeCondition(db::Connection& db, const SearchRequest& r, const char* spacing) {
  return r.column + QString::fromLatin1(spacing) + QStringLiteral("'%") + likeText(db, r.text.trimmed()) +
         QStringLiteral("%'");
}

// The shared ending of a report that gives both sexes.
QString countTail(const RosterData& d) {
  return QStringLiteral("个符合条件的学生资料 其中男生%1人 女生%2人  ").arg(d.boys).arg(d.girls);
}

}  // namespace

// Pairs each caption shown to the user with its table column, in this order.
const QVector<SearchField>& inSchoolSearchFields() {
  static const QVector<SearchField> fields = {
      {QStringLiteral("姓名"), QStringLiteral("name")},
      {QStringLiteral("学号"), QStringLiteral("StudentNumber")},
      {QStringLiteral("民族"), QStringLiteral("nationality")},
      {QStringLiteral("所在班级"), QStringLiteral("class")},
      {QStringLiteral("班内职务"), QStringLiteral("Positon")},
      {QStringLiteral("入学日期"), QStringLiteral("EntranceDate")},
      {QStringLiteral("出生日期"), QStringLiteral("birthday")},
  };
  return fields;
}

// The same list without the class entry, built once on first use.
const QVector<SearchField>& leaverSearchFields() {
  static const QVector<SearchField> fields = [] {
    QVector<SearchField> out;
    for (const SearchField& f : inSchoolSearchFields())
      if (f.column != QStringLiteral("class")) out << f;
    return out;
  }();
  return fields;
}

// An unknown caption gives an empty column, which searchPupils replaces with the name.
QString searchColumnOf(const QString& caption) {
  for (const SearchField& f : inSchoolSearchFields())
    if (f.caption == caption) return f.column;
  return {};
}

// Doubles backslashes before the connection's own escaping. Example: a\b becomes a\\b and then
// goes through db.esc.
QString likeText(db::Connection& db, const QString& text) {
  // In a like pattern the backslash escapes the next character; doubling it
  // first makes the stored text's own backslash match itself.
  QString t = text;
  t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return db.esc(t);
}

// Whole school and in-class search the in-school roster; in-class also requires the class. The
// graduate scopes search the graduate table, and this year's scope also requires the leaving date.
// Leavers searches the transfer-and-leave table.
QString searchSql(db::Connection& db, const SearchRequest& r) {
  switch (r.scope) {
    case SearchScope::WholeSchool:
      return inSchoolRosterSelect() + QStringLiteral("where ") + likeCondition(db, r, " like  ") + QLatin1Char(' ') +
             pupilNameOrder() + QLatin1Char(';');
    case SearchScope::InClass:
      return inSchoolRosterSelect() + QStringLiteral("where class='") + db.esc(r.className) +
             QStringLiteral("' and   ") + likeCondition(db, r, "  like  ") + QLatin1Char(' ') + pupilNameOrder() +
             QLatin1Char(';');
    case SearchScope::ThisYearGraduates:
      return leaverRosterSelect() + QStringLiteral("毕业表 where LeavingDate='") + db.esc(r.date) +
             QStringLiteral("' and ") + likeCondition(db, r, " like ") + QLatin1Char(' ') + pupilNameOrder() +
             QLatin1Char(';');
    case SearchScope::AllGraduates:
      return leaverRosterSelect() + QStringLiteral("毕业表 where ") + likeCondition(db, r, " like ") +
             QLatin1Char(' ') + pupilNameOrder() + QLatin1Char(';');
    case SearchScope::Leavers:
      return leaverRosterSelect() + QStringLiteral("转退表 where ") + likeCondition(db, r, " like ") +
             QLatin1Char(' ') + pupilNameOrder() + QLatin1Char(';');
  }
  // Reached only for a scope value outside the enum; the empty SQL is returned.
  return {};
}

const QVector<RosterColumn>& searchColumns(SearchScope scope) {
  return isInSchoolScope(scope) ? inSchoolRosterColumns() : leaverRosterColumns();
}

// For in-school scopes, when no girl is found only the boys are named, and the other way round.
// Example: 5 found in the whole school, all boys, gives "…搜索到5个符合条件的男生5人" followed by two spaces.
QString searchReport(const SearchRequest& r, const RosterData& d) {
  const QString n = QString::number(d.count());
  if (isInSchoolScope(r.scope)) {
    const bool school = r.scope == SearchScope::WholeSchool;
    const QString where = school ? QStringLiteral("全校") : shortClassLabel(r.className);
    // Within a class the one-sex reports end without the two spaces.
    const QString tail = school ? QStringLiteral("  ") : QString();
    const QString head = QStringLiteral("搜索结果：\r\n在") + where + QStringLiteral("搜索到") + n;
    if (d.girls == 0) return head + QStringLiteral("个符合条件的男生%1人").arg(d.boys) + tail;
    if (d.boys == 0) return head + QStringLiteral("个符合条件的女生%1人").arg(d.girls) + tail;
    return head + countTail(d);
  }
  switch (r.scope) {
    case SearchScope::ThisYearGraduates:
      return QStringLiteral("\r\n\r\n  搜索结果：在") + graduationYear(r.date) + QStringLiteral("毕业生中搜索到") + n +
             countTail(d);
    case SearchScope::AllGraduates:
      return QStringLiteral("\r\n\r\n  搜索结果：在历届毕业生中搜索到") + n + countTail(d);
    default:
      return QStringLiteral("\r\n\r\n  搜索结果：搜索到") + n + countTail(d);
  }
}

QString searchTitle(const SearchRequest& r, const QString& school) {
  switch (r.scope) {
    case SearchScope::WholeSchool: return school + QStringLiteral("部分学生花名册");
    case SearchScope::InClass: return school + shortClassLabel(r.className) + QStringLiteral("部分学生花名册");
    case SearchScope::ThisYearGraduates: return school + graduationYear(r.date) + QStringLiteral("毕业的部分学生花名册");
    case SearchScope::AllGraduates: return school + QStringLiteral("部分毕业生花名册");
    case SearchScope::Leavers: return school + QStringLiteral("部分转退学生花名册");
  }
  return {};
}

QString searchStatus() { return QStringLiteral("    当前状态：搜索学生资料"); }

// Takes the request by value, so the caller's request is left as it was when it is trimmed and the
// column is defaulted.
SearchOutcome searchPupils(db::Connection& db, ui::Prompt& prompt, SearchRequest request) {
  SearchOutcome out;
  request.text = request.text.trimmed();
  // An empty keyword returns right after the message, without a status being set here.
  if (request.text.isEmpty()) {
    prompt.message(QStringLiteral("请输入搜索条件！"));
    return out;
  }
  // A keyword rejected by checkSearchKeyword counts as no match. No further message is shown here.
  if (!ui::checkSearchKeyword(prompt, request.text)) {
    out.status = SearchOutcome::Status::NoMatch;
    return out;
  }
  if (request.column.isEmpty()) request.column = QStringLiteral("name");
  out.found = loadRoster(db, searchSql(db, request), searchColumns(request.scope));
  if (!out.found.ok) {
    out.status = SearchOutcome::Status::Failed;
    // The error names the table that the scope read.
    prompt.message(isGraduateScope(request.scope) ? QStringLiteral("读取毕业表失败！")
                   : request.scope == SearchScope::Leavers ? QStringLiteral("读取转退表失败！")
                                                           : QStringLiteral("读取学籍表失败！"),
                   QStringLiteral("错误"), ui::Icon::Error);
    return out;
  }
  if (out.found.count() == 0) {
    out.status = SearchOutcome::Status::NoMatch;
    prompt.message(QStringLiteral("未找到符合条件的资料！"));
    return out;
  }
  out.status = SearchOutcome::Status::Found;
  // Success shows the report before returning the rows.
  prompt.message(searchReport(request, out.found));
  return out;
}

}  // namespace sa::students
