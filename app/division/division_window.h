#pragma once
// "新生分班": the six steps of dividing new pupils, one tab each, with the
// division tables' chooser above and the pupils' grid and the class summary
// below. Long work (import, deal) keeps the window busy: its buttons are
// disabled and it cannot be closed meanwhile.
#include <QDialog>

#include "app/ui/grid_printing.h"
#include "app/core/app_state.h"
#include "app/division/division_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;

namespace sa::division {

class DivisionWindow : public QDialog {
  Q_OBJECT
 public:
  DivisionWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  DivisionService& service() { return service_; }
  bool busy() const { return busy_; }
  QString statusText() const;
  // The division shown in the grid, as the print pages set it out.
  ui::TextGrid printableGrid() const;

 public slots:
  void reject() override;

 private:
  QWidget* importPage();
  QWidget* dividePage();
  QWidget* renamePage();
  QWidget* swapPage();
  QWidget* printPage();
  QWidget* analysisPage();

  void chooseFile();
  void openWorkingTable();
  void loadHeadings(const QString& path);
  void columnTicked();
  void importData();
  void genderChosen(int index);
  void startDivision();
  void saveDivision();
  void fillDivisions();
  void divisionChosen(int index);
  void deleteDivision();
  void classChosen(int index);
  void renameClass();
  void searchCandidates(Bounds bounds);
  void startPartialSwap();
  void startDirectedSwap();
  void confirmColumns();
  void changeDifference();
  void searchName();
  void directedCandidates();
  bool columnsUsable();
  void swapChosen();
  void closeSwap();
  void classCellEdited(QTableWidgetItem* item);
  void deletePupil();
  void collectPair();
  void savePupil();
  void showPairs();
  void fillLabelLists();
  void setGridEditable(bool on);
  void clearLocks();
  void addMapping();
  void insertIntoRoll();
  void showSummary();
  void showReport();
  void showStatus(const QString& text);
  void setBusy(bool on);

  core::AppState& state_;
  ui::Prompt& prompt_;
  DivisionService service_;
  bool busy_ = false;
  sheet::Sheet sheet_;
  QList<int> ticked_;
  bool listsFields_ = false;  // the column list shows the open table's fields, not the workbook's
  QList<QPair<QString, QString>> mapping_;
  bool directed_ = false;    // the swap mode: 定向调班 rather than 局部调班
  int difference_ = 1;       // the score difference d of the swap searches
  int classColumn_ = -1;     // the grid column of the class while it lists pupils
  bool fillingGrid_ = false;
  QList<QPair<QString, QString>> pairs_;  // the new pupil's fields and values

  QComboBox* divisions_;
  QPushButton* deleteButton_;
  QPushButton* saveButton_;
  QTabWidget* steps_;
  QComboBox* file_;
  QTreeWidget* columns_;
  QPushButton* importButton_;
  QComboBox* basis1_;
  QComboBox* basis2_;
  QComboBox* genderColumn_;
  QComboBox* boy_;
  QLineEdit* fastCount_;
  QLineEdit* fastSize_;
  QLineEdit* parallelCount_;
  QLineEdit* parallelSize_;
  QPushButton* startButton_;
  QComboBox* labels_;
  QComboBox* newName_;
  QLineEdit* nameColumn_;
  QLineEdit* scoreColumn_;
  QLineEdit* differenceEdit_;
  QLabel* swapMode_;
  QLineEdit* searchName_;
  QTreeWidget* found_;
  QTreeWidget* candidates_;
  QComboBox* addField_;
  QLineEdit* addValue_;
  QComboBox* addClass_;
  QLabel* addPairs_;
  QComboBox* divisionField_;
  QComboBox* rollField_;
  QTreeWidget* mappingList_;
  QTableWidget* grid_;
  QTreeWidget* summary_;
  QLabel* progressLabel_;
  QProgressBar* progress_;
  QLabel* status_;
};

}  // namespace sa::division
