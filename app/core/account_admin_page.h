#pragma once
// The administrator list (page 3) with its add/modify form (page 2), and an
// administrator's own data (page 1).
#include <QWidget>
#include <array>
#include <functional>

#include "app/core/account_admin_service.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

namespace sa::core {

class AccountAdminPage : public QWidget {
 public:
  AccountAdminPage(AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  // Shown in mode 3: reads the list, shows the list page.
  void reload();
  AccountAdminService& service() { return service_; }

 private:
  QWidget* buildList();
  QWidget* buildForm();
  void fillList();
  void startAdd();
  void startModify();
  void removeSelected();
  void saveForm();
  void boxClicked();
  QString selectedName() const;

  AppState& state_;
  ui::Prompt& prompt_;
  AccountAdminService service_;
  QStackedWidget* stack_;
  QListWidget* list_ = nullptr;
  QListWidget* hidden_ = nullptr;
  QGroupBox* form_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* passwordLabel_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* confirmation_ = nullptr;
  std::array<QCheckBox*, 4> boxes_{};
  QString editing_;  // the account being modified, "" while adding
};

class AccountOwnPage : public QWidget {
 public:
  AccountOwnPage(AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  // Shown in mode 1: the administrators, starting at the logged-in name.
  void reload();
  AccountAdminService& service() { return service_; }

 private:
  void save();

  AppState& state_;
  AccountAdminService service_;
  QComboBox* name_;
  QLineEdit* old_;
  QLineEdit* new_;
  QLineEdit* confirmation_;
};

}  // namespace sa::core
