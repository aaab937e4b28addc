/*
 * Declares the report-card settings dialog. It owns a ReportCardService built on the same state
 * and prompt, and it chooses its mode once, at construction. Its private handlers read the
 * widgets, call the service and show the returned hint; auditMode and hint let callers see the
 * outcome.
 */
#pragma once
// "成绩单公共内容设置": a class tutor writes the class's additional text and
// the signatories' names (tutor mode); the school writes its own text, audits
// each class's text, and sets the print subjects, the grade position and the
// moral data (audit mode).
#include <QDialog>

#include "app/core/app_state.h"
#include "app/exams/report_card_service.h"
#include "app/ui/prompt.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sa::exams {

class ReportCardWindow : public QDialog {
  Q_OBJECT
 public:
  ReportCardWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Fixed after construction: true when the user's level selected audit mode.
  bool auditMode() const { return audit_; }
  QString hint() const;

 private:
  void build();
  void loadCommon();
  void enterAuditMode();
  void enterTutorMode();
  void classChosen(int index);
  void saveOrAudit();
  void cancelAudits();
  void classTextChanged();
  void addSubject();
  void saveSubjects();
  void setGradePlace();
  void initialise();
  void gradeChosen(int index);
  void sheetChosen(int index);
  void courseChosen(int index);
  void addOneClass();
  void addAllClasses();
  void clearClasses();
  void importScores();
  void showChosenClasses();
  void setHint(const QString& text);

  core::AppState& state_;
  ui::Prompt& prompt_;
  ReportCardService service_;
  bool audit_ = false;
  // Subjects added with 添加打印学科 since the window opened; they are stored only on 保存.
  PrintSubjectChoice printSubjects_;
  // Class numbers chosen for import, without duplicates and in the order added. The list is
  // emptied whenever the grade or sheet changes.
  QStringList importClasses_;
  // The grade id last handled by gradeChosen; empty when none.
  QString grade_;

  QLabel* firstCaption_;
  QLabel* principalCaption_;
  QLabel* studiesCaption_;
  QLabel* moralCaption_;
  QLineEdit* principal_;
  QLineEdit* studies_;
  QLineEdit* moral_;
  QPlainTextEdit* schoolText_;
  QPlainTextEdit* classText_;
  QComboBox* classes_;
  QCheckBox* passed_;
  QComboBox* layout_;
  QPushButton* save_;
  QPushButton* cancelAudit_;
  QPushButton* initialise_;
  QPushButton* close_;
  QWidget* rightPanel_;
  QGroupBox* subjectGroup_;
  QComboBox* subjects_;
  // This hidden twin, like sheetTables_ and courseSlots_, holds the name behind the shown item at
  // the same index.
  QComboBox* subjectSlots_;
  QPushButton* addSubject_;
  QPushButton* saveSubjects_;
  QComboBox* gradePlace_;
  QPushButton* gradePlaceButton_;
  QGroupBox* importGroup_;
  QComboBox* grades_;
  QComboBox* sheets_;
  QComboBox* sheetTables_;
  QComboBox* courses_;
  QComboBox* courseSlots_;
  QComboBox* classNumbers_;
  QPushButton* addOne_;
  QPushButton* addAll_;
  QPushButton* clear_;
  QPushButton* import_;
  QLabel* importLabel_;
  QLabel* help_;
  QLabel* hint_;
};

}  // namespace sa::exams
