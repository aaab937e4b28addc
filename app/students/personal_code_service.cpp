/*
 * Reads and assigns 学籍表.PersonalCode, where '0' marks a pupil without a code. The readers report
 * failure through ok flags or empty results instead of stopping. assignBatchCodes ties the parts
 * together: it checks the prefix with prefixRefusal, and keeps a GradeCodeLock alive while it
 * reads the highest code and the codes in use and writes the new ones. batchCodes picks codes that
 * are not taken, and each update is guarded by PersonalCode='0'.
 */
#include "app/students/personal_code_service.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "app/students/class_naming.h"

namespace sa::students {

namespace {

const QString kTitle = QStringLiteral("提示");

// The numeric maximum of a "max(PersonalCode+0)" column: the server answers
// with a floating-point text, NULL when no row matched.
long long readNumber(const db::Result& r) {
  // No row or NULL gives 0, so a grade without codes reads as 0 and nextCodeText gives "1". A
  // value that is not a number or not finite also gives 0. For example, "1203" gives 1203.
  if (!r.atRow() || r.isNull(0)) return 0;
  bool ok = false;
  const double v = r.value(0).toDouble(&ok);
  return ok && std::isfinite(v) ? static_cast<long long>(std::llround(v)) : 0;
}

// The highest code's digits may run past what a double holds exactly.
long long readCode(const QString& text, bool* ok) {
  // Trims spaces first, so " 120" reads as 120. On failure it gives 0 with ok false, and
  // batchCodes then compares that code only as text.
  const long long v = text.trimmed().toLongLong(ok);
  return *ok ? v : 0;
}

}  // namespace

// The lock name joins a fixed prefix with the grade ID, so each grade has its own lock.
GradeCodeLock::GradeCodeLock(db::Connection& db, const QString& gradeId)
    : lock_(db, QStringLiteral("didododederaz.code.") + gradeId, 10) {}

CodeCheck checkAllPupilsHaveCodes(db::Connection& db, ui::Prompt& prompt) {
  // Only the number of matching rows is used; the selected codes are never read.
  db::Result r = db.query(QStringLiteral("select PersonalCode from 学籍表 where PersonalCode='0';"));
  if (!r) {
    prompt.message(QStringLiteral("读取学籍表失败！"), kTitle);
    return CodeCheck::ReadFailed;
  }
  if (r.rowCount() > 0) {
    prompt.message(QStringLiteral("有部分学生没有设置个人识别码！"), kTitle);
    return CodeCheck::Missing;
  }
  return CodeCheck::AllSet;
}

HighestCode highestCodeOfGrade(db::Connection& db, const QString& gradeId) {
  // As numbers: compared as text, "9" would stand above "10".
  db::Result r = db.query(QStringLiteral("select max(PersonalCode+0) as aa from 学籍表 where GradeID='") +
                          db.esc(gradeId) + QStringLiteral("';"));
  // A failed query gives the default {false, 0}.
  if (!r) return {};
  return {true, readNumber(r)};
}

// A negative highest is treated as 0: -5 gives "1", and 41 gives "42".
QString nextCodeText(long long highest) { return QString::number(std::max(highest, 0LL) + 1); }

GradeList readCodeGrades(db::Connection& db) {
  GradeList out;
  db::Result r = db.query(QStringLiteral("select distinct GradeID from 班级表 order by GradeID;"));
  if (!r) return out;
  out.ok = true;
  while (r.next()) out.grades << r.value(0);
  return out;
}

UncodedPupils readUncodedPupils(db::Connection& db, const QString& gradeId) {
  UncodedPupils out;
  db::Result r = db.query(QStringLiteral("select ID from 学籍表 where GradeID='") + db.esc(gradeId) +
                          QStringLiteral("' and (PersonalCode='0');"));
  if (!r) return out;
  out.ok = true;
  while (r.next()) out.ids << r.value(0);
  return out;
}

QString batchGroupCaption(const QString& gradeId, int uncoded) {
  const QString grade = gradeWords(gradeId);
  if (uncoded > 0) return QStringLiteral("批量设置%1无识别码(%2人)").arg(grade, QString::number(uncoded));
  return QStringLiteral("批量设置个人识别码--%1不需设置").arg(grade);
}

QStringList referencePrefixes(db::Connection& db, const QString& gradeId) {
  QStringList out;
  db::Result r = db.query(QStringLiteral("select PersonalCode from 学籍表 where GradeID='") + db.esc(gradeId) +
                          QStringLiteral("' and PersonalCode<>'0';"));
  if (!r) return out;
  QSet<QString> seen;
  while (r.next()) {
    // A code shorter than four characters is taken whole: "12" gives "12".
    const QString head = r.value(0).left(4);
    if (head.isEmpty() || seen.contains(head)) continue;
    seen.insert(head);
    out << head;
  }
  return out;
}

QString prefixRefusal(const QString& prefix, bool gradeChosen) {
  // The order of checks decides which message appears. Text that is not a whole number, such as
  // "abc", gets the all-zeros message, and a missing grade is reported only after the number
  // checks.
  if (prefix.isEmpty()) return QStringLiteral("请输入个人识别码开头数字。");
  // Read as a whole number, spaces around it aside; anything else counts as
  // no number at all.
  static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
  const QString bare = prefix.trimmed();
  const bool number = wholeNumber.match(bare).hasMatch();
  // True when no digit is 1–9, so "000" and "-0" are refused.
  const bool zero = number && bare.count(QRegularExpression(QStringLiteral("[1-9]"))) == 0;
  if (!number || zero) return QStringLiteral("个人识别码开头数字不能都是0。");
  if (!gradeChosen) return QStringLiteral("请选择年级。");
  // A prefix with surrounding spaces passes the number check after trimming, but is refused here:
  // " 12" fails.
  if (bare != prefix) return QStringLiteral("个人识别码开头数字不能留空。");
  if (prefix.startsWith(QLatin1Char('-'))) return QStringLiteral("个人识别码开头数字不能是负数。");
  // Seven digits, such as "1234567", are refused.
  if (prefix.size() > 6) return QStringLiteral("个人识别码开头字符不能大于6个数字。");
  return {};
}

QStringList batchCodes(const QString& prefix, long long highestOfPrefix, int count, const QStringList& used) {
  // Codes are compared both as exact text and as numbers, so "0012" and "12" count as the same
  // code.
  QSet<QString> usedText(used.cbegin(), used.cend());
  QSet<long long> usedNumbers;
  for (const QString& code : used) {
    bool ok = false;
    const long long v = readCode(code, &ok);
    if (ok) usedNumbers.insert(v);
  }
  auto free = [&](const QString& code) {
    bool ok = false;
    const long long v = readCode(code, &ok);
    return !usedText.contains(code) && !(ok && usedNumbers.contains(v));
  };
  QStringList out;
  // Runs until `count` codes are found, and gives an empty list for 0. Example: prefix "2023",
  // highest 0, with "20230001" in use, gives 20230002, 20230003. With highest 20230005 it gives
  // 20230006 and then 20230007. The width of 4 is a minimum, so the 10000th code has five digits.
  for (long long i = 1; out.size() < count; ++i) {
    const QString code = highestOfPrefix > 0 ? QString::number(highestOfPrefix + i)
                                             : prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    if (free(code)) out << code;
  }
  return out;
}

BatchResult assignBatchCodes(db::Connection& db, ui::Prompt& prompt, const QString& prefix, const QString& gradeId,
                             const QStringList& ids, const std::function<void(int, int)>& progress) {
  BatchResult out;
  const QString refusal = prefixRefusal(prefix, !gradeId.isEmpty());
  if (!refusal.isEmpty()) {
    prompt.message(refusal, kTitle, ui::Icon::Information);
    return out;
  }
  // The lock lives until the function returns. If it is not held, r stays an empty result and the
  // read error is shown.
  const GradeCodeLock lock(db, gradeId);
  // "like 'prefix%'" matches codes that start with the prefix as text, and the maximum of those is
  // then taken as a number.
  db::Result r = lock.held() ? db.query(QStringLiteral("select max(PersonalCode+0) as aa from 学籍表 where PersonalCode like '") +
                                        db.esc(prefix) + QStringLiteral("%' and  GradeID='") + db.esc(gradeId) +
                                        QStringLiteral("';"))
                             : db::Result();
  db::Result inUse = r ? db.query(QStringLiteral("select PersonalCode from 学籍表 where GradeID='") + db.esc(gradeId) +
                                  QStringLiteral("' and PersonalCode<>'0';"))
                       : db::Result();
  if (!r || !inUse) {
    prompt.message(QStringLiteral("读取学籍表错误！"), QStringLiteral("错误"), ui::Icon::Error);
    return out;
  }
  QStringList used;
  while (inUse.next()) used << inUse.value(0);
  // batchCodes returns exactly one code per ID, so codes[i - 1] is always in range.
  const QStringList codes = batchCodes(prefix, readNumber(r), int(ids.size()), used);
  out.ran = true;
  // i counts from 1, so progress receives the number of rows done.
  for (int i = 1; i <= ids.size(); ++i) {
    const QString& id = ids[i - 1];
    const QString& code = codes[i - 1];
    // Only a row that still has no code: another workstation may have numbered it.
    if (db.execute(QStringLiteral("update 学籍表 set PersonalCode='") + db.esc(code) + QStringLiteral("' where ID='") +
                   db.esc(id) + QStringLiteral("' and PersonalCode='0';")) &&
        db.affectedRows() == 1)
      out.codes << code;
    else
      out.failedIds << id;
    if (progress) progress(i, int(ids.size()));
  }
  if (out.failedIds.isEmpty())
    prompt.message(QStringLiteral("批量编号全部成功！"));
  else
    prompt.message(out.failedIds.join(QLatin1Char(' ')) + QStringLiteral(" 等编号的学生执行失败"));
  return out;
}

}  // namespace sa::students
