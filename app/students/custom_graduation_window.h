#pragma once
// "自设班级毕业升级": the graduation of custom classes in three steps. First
// the user ticks the classes that graduate; then gives the others their new
// names (double-click, in a small rename window); then picks the date and
// the backup and starts the run.
#include <QDialog>

#include "app/core/app_state.h"
#include "app/students/graduation_service.h"
#include "app/ui/prompt.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;

namespace sa::students {

// The small window that asks for one class's new name.
class ClassRenameDialog : public QDialog {
  Q_OBJECT
 public:
  ClassRenameDialog(ui::Prompt& prompt, const QString& oldName, QWidget* parent = nullptr);
  QString newName() const { return newName_; }
  void accept() override;

 private:
  ui::Prompt& prompt_;
  QString oldName_;
  QString newName_;
  QLineEdit* newBox_ = nullptr;
};

class CustomGraduationWindow : public QDialog {
  Q_OBJECT
 public:
  CustomGraduationWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Fills the first step; false (after its message) when there is no custom
  // class or 班级表 cannot be read.
  bool load();
  // The graduation ran (the main window reloads its page).
  bool ran() const { return ran_; }

  // The steps, for the buttons and for tests.
  void toRenameStep();
  void toRunStep();
  void backToChoice();
  void backToRenames();
  // Opens the rename window for the row of 选择升级班列表框.
  void renameRow(int row);
  void start();

 private:
  QWidget* buildChoicePage();
  QWidget* buildRenamePage();
  QWidget* buildRunPage();
  void showStep(int step);
  std::vector<ClassRename> renames() const;

  core::AppState& state_;
  ui::Prompt& prompt_;
  bool ran_ = false;
  QTabWidget* steps_ = nullptr;
  QListWidget* choice_ = nullptr;        // 选择毕业班列表框
  QListWidget* graduating_ = nullptr;    // 毕业班级列表
  QTableWidget* renameTable_ = nullptr;  // 选择升级班列表框
  QListWidget* renamed_ = nullptr;       // 升级班级列表
  QDateEdit* date_ = nullptr;
  QCheckBox* backup_ = nullptr;
};

}  // namespace sa::students
