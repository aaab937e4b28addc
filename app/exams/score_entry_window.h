#pragma once
// "<school>远程登分系统(多任务版)": a teacher picks a sheet, a grade or class
// and a subject, presses "开始登分" and types one score after another. The
// work is done by ScoreEntry; this window shows its state.
#include <QWidget>

#include "app/core/app_state.h"
#include "app/exams/score_entry_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace sa::exams {

class ScoreEntryWindow : public QWidget {
  Q_OBJECT
 public:
  ScoreEntryWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  // Reads the sheet list; false when the server could not give it.
  bool open();
  ScoreEntry& entry() { return entry_; }
  QMenu* contextMenu() const { return menu_; }
  QString statusText() const;
  QString serverText() const;

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void sheetChosen(int index);
  void gradeChosen(int index);
  void classChosen(int index);
  void subjectChosen(int index);
  void fillSubjects();
  void startOrFinish();
  void enterScore();
  void sendAll();
  void find();
  void move();
  void insertMissing();
  void editCandidate();
  void fillList();
  void showRow(int row);
  void refresh();
  void setStatus(const QString& text);

  core::AppState& state_;
  ui::Prompt& prompt_;
  ScoreEntry entry_;
  bool filling_ = false;
  QComboBox* sheets_;
  QComboBox* sheetTables_;
  QComboBox* grades_;
  QComboBox* classes_;
  QComboBox* subjects_;
  QComboBox* subjectColumns_;
  QPushButton* start_;
  QLineEdit* score_;
  QPushButton* enter_;
  QPushButton* send_;
  QLineEdit* findText_;
  QComboBox* direction_;
  QLineEdit* moveRows_;
  QPushButton* insert_;
  QLineEdit* insertName_;
  QComboBox* insertGrade_;
  QComboBox* insertClass_;
  QTreeWidget* list_;
  QMenu* menu_;
  QLabel* notice_;
  QLabel* enteringLabel_;
  QLabel* hint_;
  QLabel* server_;
  QLabel* status_;
};

}  // namespace sa::exams
