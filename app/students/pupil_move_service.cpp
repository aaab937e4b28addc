#include "app/students/pupil_move_service.h"

#include <cmath>
#include <optional>

#include "app/core/operation_log.h"
#include "app/students/personal_code_service.h"
#include "common/date_text.h"

namespace sa::students {

namespace {

const QString kErrorTitle = QStringLiteral("错误");

// "PersonalCode='<code>' and ID='<id>'": the one row meant, even when other
// pupils share the code.
QString pupilRow(db::Connection& db, const MovingPupil& pupil) {
  return QStringLiteral("PersonalCode=") + db.quoted(pupil.code) + QStringLiteral(" and ID=") + db.quoted(pupil.id);
}

// A statement that must change exactly the pupil's row (the connection
// counts matched rows, so an update that leaves a value as it was counts too).
bool oneRow(db::Connection& db, const QString& sql) { return db.execute(sql) && db.affectedRows() == 1; }

struct ClassNumbersRead {
  QString classId;
  QString gradeId;
};

// The numbers of a class row; nothing when the row is missing or unreadable.
std::optional<ClassNumbersRead> readClassNumbers(db::Connection& db, const QString& className) {
  db::Result r = db.query(QStringLiteral("select ClassID,GradeID from 班级表 where Class=") + db.quoted(className) +
                          QLatin1Char(';'));
  if (!r || r.rowCount() != 1) return std::nullopt;
  r.seek(0);
  return ClassNumbersRead{r.value(QStringLiteral("ClassID")), r.value(QStringLiteral("GradeID"))};
}

// Grades compare as numbers ("02" is grade 2); texts that are no numbers
// compare as written.
bool sameGrade(const QString& a, const QString& b) {
  bool okA = false;
  bool okB = false;
  const long long na = a.trimmed().toLongLong(&okA);
  const long long nb = b.trimmed().toLongLong(&okB);
  if (okA && okB) return na == nb;
  return a.trimmed() == b.trimmed();
}

// The next free code of a grade, read inside the caller's transaction while
// it holds the grade's code lock. Read as numbers: as text "9" would stand
// above "10".
std::optional<QString> nextCodeInGrade(db::Connection& db, const QString& gradeId) {
  db::Result r = db.query(QStringLiteral("select max(PersonalCode+0) as aa from 学籍表 where GradeID=") +
                          db.quoted(gradeId) + QStringLiteral(" for update;"));
  if (!r) return std::nullopt;
  long long highest = 0;
  if (r.atRow() && !r.isNull(0)) {
    bool ok = false;
    const double v = r.value(0).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    highest = static_cast<long long>(std::llround(v));
  }
  return nextCodeText(highest);
}

}  // namespace

QStringList leavingReasons() {
  return {QStringLiteral("转学"), QStringLiteral("休学"), QStringLiteral("退学"), QStringLiteral("辍学"),
          QStringLiteral("开除"), QStringLiteral("事故"), QStringLiteral("其他原因")};
}

QString formerPupilsTable(FormerPupils from) {
  return from == FormerPupils::Graduates ? QStringLiteral("毕业表") : QStringLiteral("转退表");
}

// ---- Leaving ----------------------------------------------------------------

bool leaveSchool(core::AppState& state, ui::Prompt& prompt, const MovingPupil& pupil, const QDate& leavingDate,
                 const QString& reason) {
  if (reason.trimmed().isEmpty()) {
    prompt.message(QStringLiteral("请选择学生离校的原因！"));
    return false;
  }
  db::Connection& db = state.db;
  const QString date = dateText(leavingDate);
  const auto moved = [&] {
    if (date.isEmpty()) return false;
    db::Transaction tx(db);
    if (!tx.started()) return false;
    const QString row = pupilRow(db, pupil);
    return oneRow(db, QStringLiteral("insert into 转退表 select * from 学籍表 where ") + row + QLatin1Char(';')) &&
           oneRow(db, QStringLiteral("update 转退表 set LeavingDate=") + db.quoted(date) +
                          QStringLiteral(",LeavingCause=") + db.quoted(reason) + QStringLiteral(" where ") + row +
                          QLatin1Char(';')) &&
           oneRow(db, QStringLiteral("delete  from 学籍表 where ") + row + QLatin1Char(';')) && tx.commit();
  };
  if (!moved()) {
    prompt.message(QStringLiteral("学生转学退学离校操作失败！"));
    return false;
  }
  // Logged whichever page the pupil was chosen on: a leaving is worth a trace.
  core::writeOperationLog(state, QStringLiteral("执行学生") + pupil.name + QStringLiteral("的离校操作。"));
  prompt.message(QStringLiteral("完成学生转学退学离校操作！"));
  return true;
}

// ---- Class change -------------------------------------------------------------

bool changeClass(core::AppState& state, ui::Prompt& prompt, const MovingPupil& pupil, const QString& targetClass) {
  if (targetClass == pupil.className) {
    prompt.message(QStringLiteral("该生目前已在") + targetClass + QStringLiteral("，无须调整！"));
    return false;
  }
  db::Connection& db = state.db;
  const std::optional<ClassNumbersRead> target = readClassNumbers(db, targetClass);
  db::Result current = db.query(QStringLiteral("select GradeID from 班级表 where Class=") + db.quoted(pupil.className) +
                                QLatin1Char(';'));
  if (!target || !current) {
    prompt.message(QStringLiteral("读取班级表失败！"), kErrorTitle, ui::Icon::Error);
    return false;
  }
  // A pupil whose class row is gone counts as coming from another grade: a
  // fresh code of the target grade is safe, keeping one may collide.
  const bool newGrade = current.rowCount() == 0 || !sameGrade(current.value(0), target->gradeId);

  const auto moved = [&] {
    std::optional<GradeCodeLock> lock;
    if (newGrade) {
      lock.emplace(db, target->gradeId);
      if (!lock->held()) return false;
    }
    db::Transaction tx(db);
    if (!tx.started()) return false;
    QString newCode;
    if (newGrade) {
      const std::optional<QString> next = nextCodeInGrade(db, target->gradeId);
      if (!next) return false;
      newCode = *next;
    }
    const QString row = pupilRow(db, pupil);
    if (!oneRow(db, QStringLiteral("update 学籍表 set class=") + db.quoted(targetClass) + QStringLiteral(",ClassID=") +
                        db.quoted(target->classId) + QStringLiteral(",GradeID=") + db.quoted(target->gradeId) +
                        QStringLiteral("  where ") + row + QLatin1Char(';')))
      return false;
    if (newGrade && !oneRow(db, QStringLiteral("update 学籍表 set PersonalCode=") + db.quoted(newCode) +
                                    QStringLiteral("  where ") + row + QLatin1Char(';')))
      return false;
    return tx.commit();
  };
  if (!moved()) {
    prompt.message(QStringLiteral("调班操作失败！"));
    return false;
  }
  core::writeOperationLog(state, pupil.name + QStringLiteral("被调到") + targetClass);
  prompt.message(QStringLiteral("完成调班操作！"));
  return true;
}

// ---- Resuming -----------------------------------------------------------------

bool resumePupil(core::AppState& state, ui::Prompt& prompt, const MovingPupil& pupil, FormerPupils from,
                 const QString& targetClass) {
  db::Connection& db = state.db;
  const QString source = formerPupilsTable(from);
  // The old code is never handed to anyone else: the returning pupil gets a
  // new one, so pupils in school or other former pupils who share the old code
  // keep theirs.
  const auto moved = [&] {
    const std::optional<ClassNumbersRead> target = readClassNumbers(db, targetClass);
    if (!target) return false;
    const GradeCodeLock lock(db, target->gradeId);
    if (!lock.held()) return false;
    db::Transaction tx(db);
    if (!tx.started()) return false;
    const std::optional<QString> newCode = nextCodeInGrade(db, target->gradeId);
    if (!newCode) return false;
    const QString row = pupilRow(db, pupil);
    return oneRow(db, QStringLiteral("insert into 学籍表 select * from ") + source + QStringLiteral(" where ") + row +
                          QLatin1Char(';')) &&
           oneRow(db, QStringLiteral("update 学籍表 set class=") + db.quoted(targetClass) +
                          QStringLiteral(",LeavingDate='-',PersonalCode=") + db.quoted(*newCode) +
                          QStringLiteral(",ClassID=") + db.quoted(target->classId) + QStringLiteral(",GradeID=") +
                          db.quoted(target->gradeId) + QStringLiteral(" where ") + row + QLatin1Char(';')) &&
           oneRow(db, QStringLiteral("delete  from ") + source + QStringLiteral(" where ") + row + QLatin1Char(';')) &&
           tx.commit();
  };
  if (!moved()) {
    prompt.message(QStringLiteral("学生复学操作失败！"), kErrorTitle, ui::Icon::Error);
    return false;
  }
  prompt.message(QStringLiteral("学生复学操作完成！"), {}, ui::Icon::Information);
  return true;
}

}  // namespace sa::students
