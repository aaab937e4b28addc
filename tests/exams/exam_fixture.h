#pragma once
// A small school with score sheets for the examination tests: classes and
// pupils written straight into a fresh database, sheets made through the
// service, and candidates written straight into the sheets.
#include <QDate>

#include "app/exams/score_sheet_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/students/student_records_fixture.h"

namespace sa::test {

class ExamTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    // Two sections share grade 1.
    school.addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("无分类"));
    school.addClass(QStringLiteral("高中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("理本"));
    school.addClass(QStringLiteral("高中1年级2班"), QStringLiteral("1"), QStringLiteral("2"), {}, QStringLiteral("文本"));
  }
  // A term day: September 2026 gives the prefix 2601.
  static QDate day() { return QDate(2026, 9, 15); }

  exams::SheetRow make(const QString& exam, bool twoBatches = false, const QString& level = QStringLiteral("1")) {
    exams::NewSheet s;
    s.examName = exam;
    s.level = level;
    s.twoBatches = twoBatches;
    const auto names = exams::createSheet(db, prompt, s, day());
    EXPECT_TRUE(names.has_value()) << prompt.last().text.toStdString();
    const auto row = names ? exams::readSheet(db, names->table) : std::nullopt;
    EXPECT_TRUE(row.has_value());
    prompt.clear();
    return row.value_or(exams::SheetRow{});
  }
  // A candidate row: code, name, class, admission number, scores of slots 1..n.
  void candidate(const QString& table, const QString& code, const QString& name, const QString& cls,
                 const QString& examCode, const QList<double>& scores = {}, const QString& idCard = QStringLiteral("0")) {
    QStringList columns{QStringLiteral("PersonalCode"), QStringLiteral("name"), QStringLiteral("class"),
                        QStringLiteral("ExamCode"), QStringLiteral("IDcardNo")};
    QStringList values{code, name, cls, examCode, idCard};
    for (int i = 0; i < scores.size(); ++i) {
      columns << QStringLiteral("Subject%1").arg(i + 1);
      values << QString::number(scores[i]);
    }
    QStringList quoted;
    for (const QString& v : values) quoted << QLatin1Char('\'') + db.esc(v) + QLatin1Char('\'');
    exec(QStringLiteral("insert into %1 (%2) values (%3)")
             .arg(db::quoteName(table), columns.join(QLatin1Char(',')), quoted.join(QLatin1Char(','))));
  }
  // "<column>,<column>..." of the rows of a table, one text a row, in ID order.
  QStringList rows(const QString& table, const QString& columns, const QString& order = QStringLiteral("ID")) {
    QStringList out;
    db::Result r = db.query(
        QStringLiteral("select concat_ws('|',%1) from %2 order by %3").arg(columns, db::quoteName(table), order));
    EXPECT_TRUE(r.ok()) << db.lastError().toStdString();
    while (r.next()) out << r.value(0);
    return out;
  }
  bool tableExists(const QString& database, const QString& table) {
    return scalar(QStringLiteral("select count(*) from information_schema.TABLES where TABLE_SCHEMA='%1' and TABLE_NAME='%2'")
                      .arg(db.esc(database), db.esc(table))) == QLatin1String("1");
  }

  SchoolFixture school{db};
  ui::ScriptedPrompt prompt;
};

}  // namespace sa::test
