#pragma once
// "系统数据库察看": the tables of the current database, the rows of the one
// chosen, emptying it, exporting it, and running one typed statement.
#include <QDialog>

#include "app/core/app_state.h"
#include "app/ui/prompt.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace sa::maintenance {

class DatabaseViewerWindow : public QDialog {
  Q_OBJECT
 public:
  DatabaseViewerWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  void loadTables();
  void showTable(const QString& table);
  void emptyChosen();
  void runStatement();
  bool exportChosen();
  QString currentTable() const { return current_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setBusy(bool on);

  core::AppState& state_;
  ui::Prompt& prompt_;
  bool busy_ = false;
  QString current_;
  QGroupBox* listFrame_ = nullptr;
  QListWidget* tables_ = nullptr;
  QTableWidget* rows_ = nullptr;
  QLineEdit* statement_ = nullptr;
  QList<QPushButton*> buttons_;
  QLabel* status_[3] = {nullptr, nullptr, nullptr};
  QProgressBar* progress_ = nullptr;
};

}  // namespace sa::maintenance
