#pragma once
// "修改登分表考生信息": corrects one candidate, in the arrangement list (mode
// "试场安排": class, category, position, room, admission number, seat, moving
// the row) or in a sheet (mode "考试登分": class, category and the name).
#include <QDialog>
#include <QVector>

#include "app/db/connection.h"
#include "app/exams/arrangement.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLineEdit;

namespace sa::exams {

class CandidateDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Arrange, Sheet };
  // Arrange: row `index` of `rows`; Sheet: the row of `table` that `rows[index]` shows.
  CandidateDialog(db::Connection& db, ui::Prompt& prompt, Mode mode, QVector<Candidate>& rows, int index,
                  const QString& grade, const QString& table = {}, QWidget* parent = nullptr);

 private:
  void save();
  db::Connection& db_;
  ui::Prompt& prompt_;
  Mode mode_;
  QVector<Candidate>& rows_;
  int index_;
  QString table_;
  QComboBox* class_;
  QComboBox* category_;
  QLineEdit* position_;
  QComboBox* room_ = nullptr;
  QLineEdit* examCode_ = nullptr;
  QLineEdit* desk_ = nullptr;
  QLineEdit* afterId_ = nullptr;
};

}  // namespace sa::exams
