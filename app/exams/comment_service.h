#pragma once
// Pupils' term comments (学籍表.CommentOfThisTerm) and overall evaluations
// (学籍表.GeneralComment), written by class tutors one pupil at a time or for
// a whole class at once.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// Limits of a comment: GBK bytes, and display lines of its box.
inline constexpr int kCommentBytes = 560;
inline constexpr int kCommentDisplayLines = 14;

struct CommentPupil {
  QString id;  // 学籍表.ID
  QString number;
  QString name;
};

struct PupilComments {
  QString number;
  QString evaluation;  // GeneralComment
  QString comment;     // CommentOfThisTerm
};

// What the window may offer after opening.
struct CommentAccess {
  bool open = false;         // false: the window closes (no classes)
  bool refused = false;      // no right to write comments: nothing loaded
  QStringList classes;       // the choosable classes
  bool fixedClass = false;   // a class tutor's own class only
  QString startLibrary;      // the phrase library to start with
};

// A phrase appended to a comment: an empty comment starts indented.
QString appendPhrase(const QString& comment, const QString& phrase);
// The comment added to the overall evaluation under the day's date.
QString addToEvaluation(const QString& evaluation, const QString& comment, const QDate& day);
// The text without its last character (a pair of surrogates counts as one).
QString withoutLastCharacter(const QString& text);

class CommentService {
 public:
  CommentService(core::AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

  // The opening checks and lists, with their messages.
  CommentAccess open();
  // The class's pupils by name; nullopt on failure. An empty class shows its
  // message (the window shows the same text in its label).
  std::optional<QVector<CommentPupil>> pupils(const QString& className);
  static QString emptyClassText(const QString& className);
  std::optional<PupilComments> load(const QString& id);

  // 保存评语: `pupil` empty when none is chosen; `next` the pupil after it in
  // the list, if any. True when stored.
  bool save(const std::optional<CommentPupil>& pupil, const QString& className, const std::optional<CommentPupil>& next,
            const QString& comment, const QString& evaluation);
  // 批量寄语: the comment for every pupil of the class, after a question.
  bool saveForClass(const QString& className, const QString& comment);

 private:
  bool commentAcceptable(const QString& comment);

  core::AppState& state_;
  ui::Prompt& prompt_;
};

}  // namespace sa::exams
