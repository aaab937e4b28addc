#pragma once
// Page 14 of the main window: one address book as a list, with a search bar.
// The list is read-only; a click copies a cell, a double click the entry.
#include <QWidget>

#include "app/core/app_state.h"
#include "app/periphery/address_book_service.h"
#include "app/ui/prompt.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace sa::periphery {

class AddressBookPage : public QWidget {
  Q_OBJECT
 public:
  AddressBookPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Lists the book and readies the search bar; false when the listing
  // failed, the page then left as it was apart from the emptied list.
  bool openBook(AddressBookKind book, const QString& schoolName);
  // "搜寻".
  void search();
  // "全部显示" ticked after a search.
  void showAll();
  // The copies of a click and of a double click.
  void copyCell(int row, int column);
  void copyEntry();

  bool bookOpen() const { return bookOpen_; }
  bool searchShown() const { return searchShown_; }
  QTableWidget* list() const { return list_; }
  QString headingText() const;

 private:
  void build();
  // Lists with the condition; false when the statement failed.
  bool fill(const QString& condition);
  QStringList listedColumns() const;

  core::AppState& state_;
  ui::Prompt& prompt_;
  AddressBookService service_;
  bool bookOpen_ = false;
  bool searchShown_ = false;
  bool filling_ = false;

  QLabel* heading_ = nullptr;
  QTableWidget* list_ = nullptr;
  QGroupBox* searchGroup_ = nullptr;
  QComboBox* fields_ = nullptr;
  QComboBox* operators_ = nullptr;
  QLineEdit* keyword_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QCheckBox* showAll_ = nullptr;
  QComboBox* columns_ = nullptr;  // hidden: the column names of the last listing
  // A click waits for the double-click time, so that its message box does
  // not swallow the second click of a double click.
  QTimer* clickTimer_ = nullptr;
  int clickedRow_ = -1;
  int clickedColumn_ = -1;
};

}  // namespace sa::periphery
