#pragma once
// The two staff pages of the main window: the staff detail page
// (page 5: a name list and the whole record of one member) and the staff
// list page (page 6: the members of one table as a table, with a search).
// Both show one staff table at a time, the page's view; they are read-only.
#include <QWidget>
#include <optional>

#include "app/core/app_state.h"
#include "app/staff/staff_record_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace sa::staff {

inline constexpr int kStaffDetailPage = 5;
inline constexpr int kStaffListPage = 6;

// The member an operation acts on.
struct SelectedStaff {
  QString id;
  QString name;
};

class StaffDetailPage : public QWidget {
  Q_OBJECT
 public:
  StaffDetailPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Fills the name list of `table` and shows the member `id` (else the first).
  // False after "载入教员姓名数据失败！" when the names cannot be read.
  bool open(StaffTable table, const QString& id = {});
  // Reads the names again, keeping the member shown if still there.
  void reload();

  StaffTable view() const { return view_; }
  std::optional<SelectedStaff> selected() const;
  // The name shown in the record (the heading's).
  QString shownName() const { return shownName_; }
  QByteArray photo() const { return photoBytes_; }
  bool selectMember(const QString& id);
  // Takes the member out of the list; the first remaining one is shown, or
  // the empty texts when none remains.
  void removeMember(const QString& id);
  int count() const;

  // Click on the leaving link: the small window with date and reason.
  void showLeavingDetails();

 signals:
  void headingChanged(const QString& text);
  void statusChanged(int part, const QString& text);
  void menuRequested(const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void memberChosen();
  void showMember(const QString& id);
  void showEmpty();
  void showCounts(int men, int women);
  void showEnlargedPhoto();

  core::AppState& state_;
  ui::Prompt& prompt_;
  StaffTable view_ = StaffTable::InService;
  bool filling_ = false;
  int men_ = 0;
  int women_ = 0;

  QListWidget* names_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* countLine_ = nullptr;
  QLabel* photo_ = nullptr;
  QPlainTextEdit* resume_ = nullptr;
  QLabel* leftLink_ = nullptr;
  QHash<QString, QLabel*> values_;  // column -> value label

  QByteArray photoBytes_;
  QString shownName_;
  QString shownLeavingTime_;
  QString shownLeavingCause_;
};

class StaffListPage : public QWidget {
  Q_OBJECT
 public:
  StaffListPage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  // Lists every member of `table`. False after "读取数据库失败" when the
  // query fails.
  bool open(StaffTable table);
  void reload();
  // "开始搜索".
  void search();

  StaffTable view() const { return view_; }
  std::optional<SelectedStaff> selected() const;
  bool selectMember(const QString& id);
  // Takes the row out; the table selects row 0.
  void removeMember(const QString& id);
  QTableWidget* table() const { return table_; }
  QString titleText() const;
  QString countText() const;

 signals:
  void statusChanged(int part, const QString& text);
  void memberActivated(const QString& id);
  void menuRequested(const QPoint& globalPos);

 private:
  void build();
  // Fills the table from the query; false when it failed. Counts men and women.
  bool fill(const QString& condition, int* men, int* women);

  core::AppState& state_;
  ui::Prompt& prompt_;
  StaffTable view_ = StaffTable::InService;

  QLabel* title_ = nullptr;
  QComboBox* searchField_ = nullptr;
  QLineEdit* searchText_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QTableWidget* table_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* countLine_ = nullptr;
};

// The search field entries and their columns, in the order of the chooser;
// the eighth entry is "调入本校时间" in service and "离校时间" otherwise.
QStringList searchFieldEntries(StaffTable view);
QString searchColumn(const QString& entry);

}  // namespace sa::staff
