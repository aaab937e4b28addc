#pragma once
// The school's offices (page 5): add, rename, delete, and the menus hidden
// from their members. Outcomes go to the help label.
#include <QWidget>

#include "app/core/account_office_service.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;

namespace sa::core {

class AccountOfficePage : public QWidget {
 public:
  AccountOfficePage(AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  void reload();
  AccountOfficeService& service() { return service_; }
  QMenu* popup() const { return popup_; }

 private:
  void fillTable();
  // Shows the service's help text and, after a success, the list again.
  void done(bool changed);

  AccountOfficeService service_;
  QTableWidget* table_;
  QLineEdit* name_;
  QComboBox* menus_;
  QLabel* help_;
  QMenu* popup_;
};

}  // namespace sa::core
