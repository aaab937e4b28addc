#pragma once
// The account list (page 4): accounts of level 1100 and below, or one chosen
// by name; password and level edited in place; delete and synchronise from
// the pop-up menu.
#include <QWidget>

#include "app/core/account_user_service.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;

namespace sa::core {

class AccountUserPage : public QWidget {
 public:
  enum Column { NameColumn, PasswordColumn, OfficeColumn, LevelColumn, IpColumn };

  AccountUserPage(AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  // Shown in mode 4: the staff names in the search box, every account listed.
  void reload();
  AccountUserService& service() { return service_; }
  // Opens the in-place editor on a cell (what a double-click does).
  void editCell(int row, int column);
  QMenu* popup() const { return popup_; }
  // The pop-up menu's actions on the current row.
  void removeCurrent();
  void synchronise();

 private:
  void fillTable();
  void commitEdit();
  void cancelEdit();
  bool eventFilter(QObject* watched, QEvent* event) override;

  AccountUserService service_;
  QTableWidget* table_;
  QComboBox* search_;
  QFrame* editorFrame_;
  QLabel* editorCaption_;
  QLineEdit* editor_;
  QMenu* popup_;
  int editRow_ = -1;
  int editColumn_ = -1;
};

}  // namespace sa::core
