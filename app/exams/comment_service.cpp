/*
 * Applies the rules for entering pupil comments. open() decides which classes may be used and
 * which phrase library to start with. pupils() lists a class and load() reads one pupil. save()
 * writes one pupil's term comment and evaluation, and saveForClass() writes one comment to a whole
 * class. Both check rights, length and storability before updating.
 */
#include "app/exams/comment_service.h"

#include "app/exams/phrase_library_service.h"
#include "app/exams/score_grid_service.h"
#include "app/ui/storable_text.h"

namespace sa::exams {

namespace {

const QString kIndent = QStringLiteral("    ");
// 学籍表.CommentOfThisTerm is VARCHAR(600); GeneralComment is a TEXT of
// 65535 bytes, which any text of this many GBK characters fits.
constexpr int kCommentLength = 600;
constexpr int kEvaluationLength = 32767;

// Users below level 1110 may work only in their own tutor class.
bool tutorOnly(const core::LoggedInUser& user) { return user.level < 1110; }

QString noRight() { return QStringLiteral("  您没有操作权限。"); }

}  // namespace

// The first phrase is indented with four spaces: "" plus "好" gives "    好". Later phrases are
// appended with no separator.
QString appendPhrase(const QString& comment, const QString& phrase) {
  return comment.isEmpty() ? kIndent + phrase : comment + phrase;
}

// The year, month and day have no leading zeros. An empty evaluation gets the heading, one CRLF
// and the comment; otherwise a blank line goes before and after the heading.
QString addToEvaluation(const QString& evaluation, const QString& comment, const QDate& day) {
  const QString date = QStringLiteral("%1年%2月%3日录入的评语：").arg(day.year()).arg(day.month()).arg(day.day());
  if (evaluation.isEmpty()) return date + QStringLiteral("\r\n") + comment;
  return evaluation + QStringLiteral("\r\n\r\n") + date + QStringLiteral("\r\n\r\n") + comment;
}

QString withoutLastCharacter(const QString& text) {
  if (text.isEmpty()) return text;
  // A surrogate pair is removed as one character, so no lone half is left. A lone low surrogate is
  // removed by itself.
  const bool pair = text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate();
  return text.left(text.size() - (pair ? 2 : 1));
}

CommentAccess CommentService::open() {
  CommentAccess a;
  // A failed read or an empty class list leaves open false.
  const auto classes = gridClassNames(state_.db);
  if (!classes) {
    prompt_.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return a;
  }
  if (classes->isEmpty()) {
    prompt_.message(QStringLiteral("目前没有班级数据，请先进行校务设置！"), QStringLiteral("提示"));
    return a;
  }
  a.open = true;
  const QString tutor = state_.user.classTutor;
  QString reference = tutor;
  if (tutorOnly(state_.user)) {
    // A tutor-only user without a class is refused; open stays true and refused is set.
    if (tutor.isEmpty()) {
      prompt_.message(noRight());
      a.refused = true;
      return a;
    }
    a.classes = QStringList{tutor};
    a.fixedClass = true;
  } else {
    a.classes = *classes;
    if (reference.isEmpty()) {
      // Without a tutor class, the reference is the class with GradeID 2 and ClassID 1. If that is
      // missing, the reference stays empty and library 0 is used.
      db::Result r = state_.db.query(QStringLiteral("select Class from 班级表 where GradeID=2 and ClassID=1;"));
      if (r && r.rowCount() > 0) reference = r.value(0);
    }
  }
  // A reference starting with 高中 or 初中 picks library 1; anything else picks library 0.
  const bool secondary = reference.startsWith(QStringLiteral("高中")) || reference.startsWith(QStringLiteral("初中"));
  a.startLibrary = phraseLibraries()[secondary ? 1 : 0];
  return a;
}

QString CommentService::emptyClassText(const QString& className) {
  return QStringLiteral("目前%1没有学生数据，请选择其它班级！").arg(className);
}

std::optional<QVector<CommentPupil>> CommentService::pupils(const QString& className) {
  db::Result r = state_.db.query(
      QStringLiteral("select ID,StudentNumber,name from 学籍表 where class=%1 order by name,ID;")
          .arg(state_.db.quoted(className)));
  if (!r) {
    prompt_.message(QStringLiteral("读取学籍表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  QVector<CommentPupil> out;
  while (r.next()) out.push_back({r.value(0), r.value(1), r.value(2)});
  // An empty class still returns an empty list; only a failed read gives nullopt.
  if (out.isEmpty())
    prompt_.message(QStringLiteral("  ") + emptyClassText(className) + QStringLiteral("  "), QStringLiteral("提示"));
  return out;
}

std::optional<PupilComments> CommentService::load(const QString& id) {
  db::Result r = state_.db.query(
      QStringLiteral("select StudentNumber,GeneralComment,CommentOfThisTerm from 学籍表 where ID=%1;")
          .arg(state_.db.quoted(id)));
  // An unknown ID and a failed read both give nullopt.
  if (!r || r.rowCount() == 0) return std::nullopt;
  return PupilComments{r.value(0), r.value(1), r.value(2)};
}

bool CommentService::commentAcceptable(const QString& comment) {
  // The GBK byte length is checked before emptiness, so an over-long text reports 文本太长 first.
  if (gbkBytes(comment) > kCommentBytes) {
    prompt_.message(QStringLiteral("文本太长"));
    return false;
  }
  if (comment.trimmed().isEmpty()) {
    prompt_.message(QStringLiteral("不能没有文本"));
    return false;
  }
  return true;
}

bool CommentService::save(const std::optional<CommentPupil>& pupil, const QString& className,
                          const std::optional<CommentPupil>& next, const QString& comment, const QString& evaluation) {
  if (!pupil) {
    prompt_.message(QStringLiteral("请选择要录入评语的学生姓名！"), QStringLiteral("提示"));
    return false;
  }
  // A tutor-only user may save only in their own class.
  if (tutorOnly(state_.user) && className != state_.user.classTutor) {
    prompt_.message(noRight());
    return false;
  }
  if (!commentAcceptable(comment)) return false;
  // Both texts must fit their columns: 600 and 32767 characters.
  if (!ui::checkStorable(prompt_, {{QStringLiteral("本学期评语"), comment, kCommentLength},
                                   {QStringLiteral("综合评语"), evaluation, kEvaluationLength}}))
    return false;
  db::Connection& db = state_.db;
  // The class keeps a pupil moved meanwhile from getting another class's comment.
  if (!db.execute(QStringLiteral("update 学籍表 set CommentOfThisTerm=%1,GeneralComment=%2 where ID=%3 and class=%4;")
                      .arg(db.quoted(comment), db.quoted(evaluation), db.quoted(pupil->id), db.quoted(className))) ||
      db.affectedRows() != 1) {
    // Any count other than one, including no match after the pupil changed class, is reported as
    // failure.
    prompt_.message(QStringLiteral("执行失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  QString text = QStringLiteral("%1同学的评语已保存！").arg(pupil->name);
  // The next pupil, given by the caller, is named so the user knows whose comment follows.
  if (next) text += QStringLiteral("即将录入的是%1同学的评语。").arg(next->name);
  prompt_.message(text);
  return true;
}

bool CommentService::saveForClass(const QString& className, const QString& comment) {
  // Here emptiness is checked before length, the reverse of commentAcceptable.
  if (comment.trimmed().isEmpty()) {
    prompt_.message(QStringLiteral("不能没有文本"));
    return false;
  }
  if (gbkBytes(comment) > kCommentBytes) {
    prompt_.message(QStringLiteral("文本太长"));
    return false;
  }
  // An empty class name is refused as a missing right.
  if (className.isEmpty() || (tutorOnly(state_.user) && className != state_.user.classTutor)) {
    prompt_.message(noRight());
    return false;
  }
  if (!ui::checkStorable(prompt_, {{QStringLiteral("本学期评语"), comment, kCommentLength}})) return false;
  // Asked only after every check. Cancel returns false without a message.
  if (!prompt_.askOkCancel(QStringLiteral("你是否批量设置%1的本期评语吗？").arg(className), QStringLiteral("询问"),
                           ui::Icon::Question))
    return false;
  db::Connection& db = state_.db;
  // One statement writes every pupil of the class, leaving GeneralComment untouched. A class with
  // no pupils still reports success.
  if (!db.execute(QStringLiteral("update 学籍表 set CommentOfThisTerm=%1 where class=%2;")
                      .arg(db.quoted(comment), db.quoted(className)))) {
    prompt_.message(QStringLiteral("批量设置失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  prompt_.message(QStringLiteral("批量设置成功！"), QStringLiteral("提示"));
  return true;
}

}  // namespace sa::exams
