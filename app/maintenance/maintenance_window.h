#pragma once
// "系统数据维护": the day backup and restore window. Tick boxes choose the
// groups, the lists the restore points; progress goes to the log box. While
// a run goes on the buttons are off and the window cannot be closed.
#include <QDialog>

#include "app/core/app_state.h"
#include "app/maintenance/day_backup_service.h"
#include "app/ui/prompt.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace sa::maintenance {

class MaintenanceWindow : public QDialog {
  Q_OBJECT
 public:
  MaintenanceWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Fills the restore-point lists; false after "读取备份信息表数据失败！".
  bool loadRestorePoints();
  void backup();
  void restore();
  bool busy() const { return busy_; }
  QString logText() const;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setBusy(bool on);
  void appendLog(const QString& text);
  Selection selection() const;

  core::AppState& state_;
  ui::Prompt& prompt_;
  bool busy_ = false;
  QCheckBox* students_ = nullptr;
  QCheckBox* staff_ = nullptr;
  QCheckBox* managers_ = nullptr;
  QCheckBox* others_ = nullptr;
  QList<QCheckBox*> otherBoxes_;
  QCheckBox* wages_ = nullptr;
  QList<QCheckBox*> wageBoxes_;
  QComboBox* studentPoints_ = nullptr;
  QComboBox* staffPoints_ = nullptr;
  QComboBox* managerPoints_ = nullptr;
  QComboBox* otherPoints_ = nullptr;
  QComboBox* wagePoints_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  QList<QPushButton*> buttons_;
};

}  // namespace sa::maintenance
