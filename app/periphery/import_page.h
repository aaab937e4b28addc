#pragma once
// The import page of the main window: an outside file (spreadsheet, dBASE or
// Access) in a list, the tree of database tables, and the choosers that say
// which field a clicked column corrects or fills. The second mode fills the
// working table built from a spreadsheet with values of a database table.
#include <QWidget>
#include <functional>

#include "app/core/app_state.h"
#include "app/db/column_captions.h"
#include "app/periphery/import_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace sa::periphery {

class ImportPage : public QWidget {
  Q_OBJECT
 public:
  ImportPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Fills the table tree (level 1110 or more only) and clears the choosers.
  void prepare();
  // Loads a spreadsheet (.xls/.xlsx) or dBASE file by its extension into the
  // list. False when it could not be read (the message was shown).
  bool loadFile(const QString& path);
  // "打开MDB": the Access file of the path box, with the filter and sort typed.
  bool loadAccess();
  // A click on the heading of list column `column`.
  void runColumn(int column);
  // The second mode: the working table from the list, and filling it.
  bool buildWorkingTable();
  void fillWorkingTable();

  const ImportList& list() const { return list_; }
  // Texts for the second and third fields of the main window's status bar.
  std::function<void(int part, const QString& text)> onStatus;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showList(const ImportList& list, const QString& kind, bool keepWorkingTable = false);
  void tableChosen(QTreeWidgetItem* item);
  // The list's columns are offered by caption; in the second mode each carries
  // its working column's name.
  void fillChoosers(const QVector<FieldChoice>& dbFields, const QStringList& listCaptions, const QStringList& listColumns = {});
  void operationChanged();
  void runFirstMode(int column);
  void finishRun(const ImportReport& report);
  void setBusy(bool busy);
  bool secondMode() const;
  bool levelAllows() const;

  core::AppState& state_;
  ui::Prompt& prompt_;
  ImportList list_;
  bool busy_ = false;
  db::ColumnCaptions workingColumns_;

  QTableWidget* grid_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QTreeWidgetItem* firstRoot_ = nullptr;
  QTreeWidgetItem* secondRoot_ = nullptr;
  QRadioButton* reconcileRadio_ = nullptr;
  QRadioButton* insertRadio_ = nullptr;
  QLabel* fieldLabel_ = nullptr;
  QComboBox* field_ = nullptr;
  QComboBox* dbKey_ = nullptr;
  QComboBox* listKey_ = nullptr;
  QComboBox* secondDbKey_ = nullptr;
  QComboBox* secondListKey_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* note_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* progressText_ = nullptr;
  QLineEdit* mdbPath_ = nullptr;
  QLineEdit* mdbTable_ = nullptr;
  QLineEdit* mdbFilter_ = nullptr;
  QLineEdit* mdbSort_ = nullptr;
  QPushButton* openMdb_ = nullptr;
  QPushButton* buildWorking_ = nullptr;
  QPushButton* fillWorking_ = nullptr;
};

}  // namespace sa::periphery
