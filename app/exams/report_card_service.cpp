/*
 * Reads and writes the report-card settings: the school-wide text, print subjects and grade-place
 * flag read from row id=1 of 成绩单信息, one row per class with its extra text, audit mark ('yes'/'no'
 * in print) and layout, and the three signatory names in the configuration ini file. A class tutor
 * saves the class text through saveAsTutor, and audit then stores text, mark and layout together.
 * printRefusal checks the names and the class's audit mark and layout before printing. Failed
 * reads are shown through the prompt and give nullopt, while the save methods return the status
 * line to show, or empty when a message was already shown.
 */
#include "app/exams/report_card_service.h"

#include <QDateTime>

#include "app/exams/score_grid_service.h"
#include "app/students/class_naming.h"
#include "app/ui/storable_text.h"
#include "common/date_text.h"
#include "common/gbk.h"
#include "common/ini_file.h"
#include "common/spaces.h"

namespace sa::exams {

namespace {

// Section and keys of the ini file holding the three signatory names; readReportNames and
// saveAsTutor share them, so a change here moves where both read and write.
const QString kSection = QStringLiteral("Report");
const QString kPrincipal = QStringLiteral("校长");
const QString kStudies = QStringLiteral("教务主任");
const QString kMoral = QStringLiteral("政教主任");

// The columns' lengths in characters (schema).
constexpr int kInfoLength = 255;
// Limits for checkStorable: the school text (info) is checked against kInfoLength and each class
// text (otherinfo) against this one.
constexpr int kOtherInfoLength = 255;

// One message for every failed read of 成绩单信息; printRefusal returns it as its refusal text.
QString readFailure() { return QStringLiteral("读取成绩单信息表失败。"); }

}  // namespace

// Captions in the order chosen; savePrintSubjects joins them with spaces and printSettings splits
// on spaces, so the stored lists read back as a pair only while no caption contains a space.
QStringList PrintSubjectChoice::captions() const {
  QStringList out;
  for (const PrintSubject& s : chosen) out << s.caption;
  return out;
}

// Slot column names in the same order as captions(), joined with '|' when saved.
QStringList PrintSubjectChoice::slotNames() const {
  QStringList out;
  for (const PrintSubject& s : chosen) out << s.slot;
  return out;
}

ReportNames readReportNames(const QString& iniPath) {
  const IniFile ini(iniPath);
  return {ini.read(kSection, kPrincipal), ini.read(kSection, kStudies), ini.read(kSection, kMoral)};
}

// Strictly above 1100: a user of level 1100 does not count as audit level.
bool isAuditLevel(const core::LoggedInUser& user) { return user.level > 1100; }

// The only accepted layouts; audit rejects any other value, and printRefusal asks for the two
// directors' names only for 纵向.
const QStringList& cardLayouts() {
  static const QStringList l = {QStringLiteral("横向"), QStringLiteral("纵向")};
  return l;
}

QString savedForAuditHint() { return QStringLiteral("保存成功，请等待学校的审核。"); }

std::optional<QStringList> ReportCardService::classNames() { return gridClassNames(state_.db); }

// The school text lives on row id=1; a missing row gives an empty string, while nullopt is kept
// for a failed read.
std::optional<QString> ReportCardService::schoolText() {
  db::Result r = state_.db.query(QStringLiteral("select info from 成绩单信息 where id=1;"));
  if (!r) {
    prompt_.message(readFailure());
    return std::nullopt;
  }
  return r.rowCount() > 0 ? r.value(0) : QString();
}

// A class with no row gives a ClassReport with exists false and default fields; only a failed
// query gives nullopt, after the message.
std::optional<ClassReport> ReportCardService::classReport(const QString& className) {
  db::Result r = state_.db.query(
      QStringLiteral("select otherinfo,time,print,type from 成绩单信息 where class=%1;").arg(state_.db.quoted(className)));
  if (!r) {
    prompt_.message(readFailure());
    return std::nullopt;
  }
  ClassReport c;
  if (r.rowCount() == 0) return c;
  c.exists = true;
  c.otherInfo = r.value(0);
  c.time = r.value(1);
  c.print = r.value(2);
  c.type = r.value(3);
  return c;
}

// Subjects of the class's grid over kSubjectSlots slots as caption and column pairs; a failed read
// gives an empty list with no message.
QVector<PrintSubject> ReportCardService::classSubjects(const QString& className) {
  QVector<PrintSubject> out;
  const auto c = readGridClass(state_.db, className, students::kSubjectSlots);
  if (!c) return out;
  for (const GridSubject& s : c->subjects) out.push_back({s.name, students::subjectColumn(s.slot)});
  return out;
}

// The names go to the ini before any rights check, so a non-tutor or a tutor picking another class
// still stores them. closeWindow turns true once the insert has run, whatever its result.
QString ReportCardService::saveAsTutor(const ReportNames& names, const QString& chosenClass, const QString& text,
                                       bool* closeWindow) {
  *closeWindow = false;
  if (!ui::checkStorable(prompt_, {{QStringLiteral("校长名字"), names.principal},
                                   {QStringLiteral("教务主任名字"), names.studies},
                                   {QStringLiteral("政教主任名字"), names.moral}}))
    return {};
  IniFile ini(state_.configIniPath());
  if (!ini.write(kSection, kPrincipal, names.principal) || !ini.write(kSection, kStudies, names.studies) ||
      !ini.write(kSection, kMoral, names.moral)) {
    prompt_.message(QStringLiteral("名字不能保存到%1，请检查该文件是否可写。").arg(state_.configIniPath()),
                    QStringLiteral("错误"), ui::Icon::Error);
    return {};
  }
  const QString tutorClass = state_.user.classTutor;
  if (tutorClass.isEmpty()) {
    prompt_.message(QStringLiteral(" 非班主任，无权设置"));
    return {};
  }
  // Returned rather than shown, so the caller puts it in the status line.
  if (chosenClass != tutorClass) return QStringLiteral("你不能对别的班级进行设置。");
  const auto row = classReport(tutorClass);
  if (!row) return {};
  // Checked before writing; the upsert below checks the audit mark again for an audit that lands
  // in between.
  if (row->audited()) {
    prompt_.message(QStringLiteral("已通过审核，不能修改其他附加信息"), QStringLiteral("提示"));
    return {};
  }
  if (!ui::checkStorable(prompt_, {{QStringLiteral("其他附加信息"), text, kOtherInfoLength}})) return {};
  db::Connection& db = state_.db;
  // Written only when the row is new, since the update clause leaves time untouched.
  const QString now = dateText(QDate::currentDate()) + QLatin1Char(' ') + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  // One row per class even when two workstations save at once; the time is
  // that of the first save, and a row audited meanwhile keeps its text.
  const bool written = db.execute(
      QStringLiteral("insert into 成绩单信息(otherinfo,class,time) values(%1,%2,%3) on duplicate key update "
                     "otherinfo=if(print='yes',otherinfo,values(otherinfo));")
          .arg(db.quoted(text), db.quoted(tutorClass), db.quoted(now)));
  *closeWindow = true;
  if (!written) return QStringLiteral("保存失败，请联系管理员。");
  // Read back: if the row was audited between the check and the upsert, the stored text differs
  // from ours and the save is reported failed, although the statement ran.
  const auto after = classReport(tutorClass);
  if (after && after->audited() && after->otherInfo != text) {
    prompt_.message(QStringLiteral("已通过审核，不能修改其他附加信息"), QStringLiteral("提示"));
    return QStringLiteral("保存失败，请联系管理员。");
  }
  return savedForAuditHint();
}

// The school text is written first and stays written when a later step refuses (no class, unknown
// layout, text too long); refusals return empty after a message, a failed statement returns 审核失败,
// and done turns true only after the class upsert succeeds.
QString ReportCardService::audit(bool schoolEditable, const QString& schoolText, const QString& className,
                                 const QString& layout, bool passed, const QString& classText, bool* done) {
  *done = false;
  db::Connection& db = state_.db;
  const QString failed = QStringLiteral("审核失败");
  if (schoolEditable) {
    // The length is checked on the text after removeSpaces, which is also the form stored.
    const QString info = removeSpaces(schoolText);
    if (!ui::checkStorable(prompt_, {{QStringLiteral("附加信息"), info, kInfoLength}})) return {};
    if (!db.execute(QStringLiteral("update 成绩单信息 set info=%1 where id=1;").arg(db.quoted(info)))) return failed;
  }
  if (className.isEmpty()) {
    prompt_.message(QStringLiteral("请选择班级"), QStringLiteral("提示"));
    return {};
  }
  if (!cardLayouts().contains(layout)) {
    prompt_.message(QStringLiteral("请选择成绩单类型"), QStringLiteral("提示"));
    return {};
  }
  if (!ui::checkStorable(prompt_, {{QStringLiteral("其他附加信息"), classText, kOtherInfoLength}})) return {};
  // Text, audit state and layout in one statement: one row per class.
  const bool ok = db.execute(
      QStringLiteral("insert into 成绩单信息(otherinfo,class,print,type) values(%1,%2,%3,%4) on duplicate key update "
                     "otherinfo=values(otherinfo),print=values(print),type=values(type);")
          .arg(db.quoted(classText), db.quoted(className),
               passed ? QStringLiteral("'yes'") : QStringLiteral("'no'"), db.quoted(layout)));
  if (!ok) return failed;
  *done = true;
  return QStringLiteral("审核成功");
}

// The update has no condition, so every row goes back to 'no', row id=1 included; cancelling the
// question returns empty.
QString ReportCardService::cancelAllAudits() {
  if (!prompt_.askOkCancel(QStringLiteral("你确实需要把各班的信息的审核情况设置成未审核状态吗？"), QStringLiteral("询问"),
                           ui::Icon::Question))
    return {};
  return state_.db.execute(QStringLiteral("update 成绩单信息 set print='no';"))
             ? QStringLiteral("执行成功,您成功把各班级信息设置成未审核状态。")
             : QStringLiteral("执行失败。。。。。。");
}

// Counted in GBK bytes, not characters: two texts of 100 Chinese characters each encode to 400
// bytes. True, with a message, once the sum reaches kAdditionalTextBytes.
bool ReportCardService::warnIfTooLong(const QString& schoolText, const QString& classText) {
  if (gbk::encode(schoolText).size() + gbk::encode(classText).size() < kAdditionalTextBytes) return false;
  prompt_.message(QStringLiteral("文字太长，请删除一些"));
  return true;
}

// A caption already chosen is not added again, yet the list line is still returned; the limit of
// state_.subjectCount is checked only for new captions.
QString ReportCardService::addPrintSubject(PrintSubjectChoice& choice, const std::optional<PrintSubject>& subject) {
  if (!subject || subject->caption.isEmpty()) {
    prompt_.message(QStringLiteral("  请您选择需要打印的学科。"));
    return {};
  }
  if (!choice.captions().contains(subject->caption)) {
    if (choice.chosen.size() >= state_.subjectCount) {
      prompt_.message(QStringLiteral(" 打印学科不能超过%1门，请重新选择。").arg(state_.subjectCount));
      return {};
    }
    choice.chosen.push_back(*subject);
  }
  return QStringLiteral("您准备打印的科目为：") + choice.captions().join(QLatin1Char(' '));
}

// Written to every row of 成绩单信息, because the update has no condition; printSettings reads them
// back from row id=1.
QString ReportCardService::savePrintSubjects(const PrintSubjectChoice& choice) {
  if (!maySavePrintSubjects(choice)) return {};
  db::Connection& db = state_.db;
  const QString captions = choice.captions().join(QLatin1Char(' '));
  const bool ok = db.execute(QStringLiteral("update 成绩单信息 set subjects=%1,Csubjects=%2;")
                                 .arg(db.quoted(choice.slotNames().join(QLatin1Char('|'))), db.quoted(captions)));
  return ok ? QStringLiteral("您已把成绩单打印的科目设置成：") + captions : QStringLiteral("成绩单打印的科目设置失败！");
}

// Only 是 or 否 reach the database; any other value skips the statement and reports failure.
QString ReportCardService::setGradePlace(const QString& value) {
  const bool known = value == QStringLiteral("是") || value == QStringLiteral("否");
  const bool ok = known && state_.db.execute(
                               QStringLiteral("update 成绩单信息 set gradeplace=%1;").arg(state_.db.quoted(value)));
  return ok ? QStringLiteral("您已把成绩单是否打印段序设置成：") + value : QStringLiteral("成绩单是否打印段序设置失败！");
}

// Sets the same moral defaults on every student of 学籍表, with no condition.
QString ReportCardService::initialiseMoralData() {
  return state_.db.execute(QStringLiteral("update 学籍表 set Morality=2,LateArrival=0,ClassCutting=0,PersonalLeave=0,"
                                          "SickLeave=0,Reward='无';"))
             ? QStringLiteral("初始化成绩单德育数据成功。")
             : QStringLiteral("初始化成绩单德育数据失败。");
}

// GradeID+0 compares and sorts numerically, so grade 2 comes before grade 10 and ids that evaluate
// to zero drop out.
QStringList ReportCardService::gradeIds() {
  QStringList out;
  db::Result r = state_.db.query(
      QStringLiteral("select distinct GradeID from 班级表 where GradeID+0>0 order by GradeID+0;"));
  while (r.next()) out << r.value(0);
  return out;
}

// ok stays false when the read fails. shown (display names) and hidden (table names) stay
// parallel, newest id first.
NamePairs ReportCardService::sheetsOfGrade(const QString& gradeId) {
  NamePairs out;
  const auto rows =
      readSheetsWhere(state_.db, QStringLiteral(" where GradeID=%1 order by id desc").arg(state_.db.quoted(gradeId)));
  if (!rows) return out;
  out.ok = true;
  for (const SheetRow& s : *rows) {
    out.shown << s.display;
    out.hidden << s.table;
  }
  return out;
}

// A grade's subjects come from its first class in classOrderNumeric order, read over 12 slots; a
// grade with no class gives an empty list, not nullopt.
std::optional<QVector<PrintSubject>> ReportCardService::coursesOfGrade(const QString& gradeId) {
  db::Connection& db = state_.db;
  db::Result r = db.query(QStringLiteral("select Class from 班级表 where GradeID=%1 %2 limit 1;")
                              .arg(db.quoted(gradeId), students::classOrderNumeric()));
  if (!r) {
    prompt_.message(QStringLiteral("  读班级表失败。"));
    return std::nullopt;
  }
  QVector<PrintSubject> out;
  if (r.rowCount() == 0) return out;
  const auto c = readGridClass(db, r.value(0), 12);
  if (!c) {
    prompt_.message(QStringLiteral("  读班级表失败。"));
    return std::nullopt;
  }
  for (const GridSubject& s : c->subjects) out.push_back({s.name, students::subjectColumn(s.slot)});
  return out;
}

// Class numbers as the sheet stores them, sorted numerically by ClassID+0; a failed read gives an
// empty list.
QStringList ReportCardService::classNumbersOfSheet(const QString& table) {
  QStringList out;
  db::Result r = state_.db.query(
      QStringLiteral("select distinct ClassID from %1 order by ClassID+0;").arg(db::quoteName(table)));
  while (r.next()) out << r.value(0);
  return out;
}

// A missing row id=1 gives default settings. Slots and captions pair by index: 'Subject1|Subject2'
// with '语文 数学' gives two subjects, while three slots with two captions give none, and then all
// subjects print.
std::optional<PrintSettings> ReportCardService::printSettings() {
  db::Result r = state_.db.query(QStringLiteral("select subjects,Csubjects,gradeplace from 成绩单信息 where id=1;"));
  if (!r) {
    prompt_.message(readFailure());
    return std::nullopt;
  }
  PrintSettings s;
  if (r.rowCount() == 0) return s;
  const QStringList slotList = r.value(0).split(QLatin1Char('|'), Qt::SkipEmptyParts);
  const QStringList captionList = r.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A pair of lists that do not match is as good as none: all subjects print.
  if (!slotList.isEmpty() && slotList.size() == captionList.size())
    for (int i = 0; i < slotList.size(); ++i) s.subjects.push_back({captionList[i], slotList[i]});
  // Any value but 是, an empty one included, leaves grade places unprinted.
  s.gradePlace = r.value(2) == QStringLiteral("是");
  return s;
}

// Empty means printing is allowed. Otherwise it returns the first refusal found, checked in this
// order: the principal's name, the class's audit mark, then for 纵向 the other two names.
QString ReportCardService::printRefusal(const QString& className) {
  const ReportNames names = readReportNames(state_.configIniPath());
  if (names.principal.trimmed().isEmpty()) return QStringLiteral("请设置校长姓名");
  db::Result r = state_.db.query(
      QStringLiteral("select print,type from 成绩单信息 where class=%1;").arg(state_.db.quoted(className)));
  if (!r) return readFailure();
  if (r.rowCount() == 0 || r.value(0) != QLatin1String("yes")) return QStringLiteral("成绩单信息内容没有审核，不能打印");
  if (r.value(1) == QStringLiteral("纵向")) {
    if (names.studies.trimmed().isEmpty()) return QStringLiteral("请设置教务主任姓名");
    if (names.moral.trimmed().isEmpty()) return QStringLiteral("请设置政教主任姓名");
  }
  return {};
}

}  // namespace sa::exams
