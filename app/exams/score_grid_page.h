#pragma once
// Main window page 4: the term results of one class from 学籍表, in two modes.
// "成绩查看" shows the scores with the class and grade ranks; "成绩报告处理"
// adds the report-card items (moral grade, attendance, comment, reward) and
// lets them be set for the whole class. Cells are corrected in place.
#include <QVector>
#include <QWidget>
#include <optional>

#include "app/core/app_state.h"
#include "app/exams/score_grid_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace sa::core {
class MainWindow;
}

namespace sa::exams {

class ScoreGridPage : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { View, Report };  // "成绩查看", "成绩报告处理"

  // `window` receives the heading and status texts; it may be null.
  ScoreGridPage(core::AppState& state, ui::Prompt& prompt, core::MainWindow* window, QWidget* parent = nullptr);

  // The menu items: the mode and the term chosen, the class list read again
  // (keeping the chosen class, else the user's own class), the grid loaded.
  void open(Mode mode, Term term);
  // Reads the class and its rows again, keeping every choice.
  void reload();

  Mode mode() const { return mode_; }
  Term term() const;
  QString chosenClass() const;
  const QVector<GridRow>& rows() const { return rows_; }
  const std::optional<GridClass>& gridClass() const { return class_; }
  QTableWidget* table() const { return grid_; }
  QString hint() const;
  QString rowTipText() const;

  // The batch and clearing actions, callable as their controls call them.
  void applyBatch();
  void clearSubject(int subjectIndex);

 private:
  // What a grid column shows.
  struct Column {
    enum Kind { Code, Name, Item, Sex, Score, Comment, ClassPlace, GradePlace } kind;
    GridItem item = GridItem::Morality;  // Kind Item
    int subject = -1;                    // Kind Score: index into the class's subjects
    QString title;
  };

  void classChosen();
  void loadRows();
  void buildColumns();
  void fillGrid();
  QString cellText(const GridRow& row, const Column& c) const;
  bool editable(const Column& c) const;
  void cellEdited(QTableWidgetItem* item);
  void rowChosen(int row);
  void batchTypeChosen();
  void showStatus(const QString& text);
  void showHeading();

  core::AppState& state_;
  ui::Prompt& prompt_;
  core::MainWindow* window_;
  Mode mode_ = Mode::View;
  std::optional<GridClass> class_;
  QVector<GridRow> rows_;
  QVector<Column> columns_;
  bool filling_ = false;

  QComboBox* classes_;
  QComboBox* terms_;
  QComboBox* order_;
  QLabel* tutor_;
  QWidget* batchBar_;
  QComboBox* batchTypes_;
  QComboBox* batchValues_;
  QPushButton* batchButton_;
  QComboBox* clear_;
  QTableWidget* grid_;
  QLabel* tip_;
  QLabel* hint_;
};

}  // namespace sa::exams
