#pragma once
// The staff entry window in add mode ("添加教员档案", save button
// "保存数据") or edit mode ("修改教员档案", "保存修改"). Controls carry their
// designed names as objectName.
#include <QDialog>
#include <QDate>
#include <QHash>
#include <optional>

#include "app/core/app_state.h"
#include "app/staff/staff_record_service.h"
#include "app/ui/entry_form.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sa::ui {
class DateBox;
}

namespace sa::staff {

class StaffEntryWindow : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Add, Edit };

  // `statusPart1` is the main window's first status field, copied.
  StaffEntryWindow(core::AppState& state, ui::Prompt& prompt, Mode mode, QWidget* parent = nullptr,
                   const QString& statusPart1 = {});

  // Fills the office chooser and the name list and sets the mode up; in edit
  // mode the member `startId` (else the first) is loaded. False, after its
  // message, when the window is not to be shown.
  bool prepare(const QString& startId = {});

  Mode mode() const { return mode_; }
  bool savedAnything() const { return saved_; }
  QString loadedId() const { return loadedId_; }
  QByteArray shownPhoto() const { return photo_; }

  // Buttons, for the keyboard and for tests.
  void save();
  void choosePhoto();
  void deletePhoto();
  void clearShownText();
  void showResume(bool resume);
  // Takes a file as the photo, as the chooser does.
  bool takePhotoFile(const QString& path);
  // A dropped file: only gif, jpg and "jepg" (any case) are taken.
  bool takeDroppedFile(const QString& path);

  QString statusText(int part) const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void build();
  void fillOffices();
  bool fillNames();
  void clearFields();
  void loadSelected();
  void fillForm(const StaffRecord& r);
  StaffRecord formRecord() const;
  void showPhoto();
  void resumeChanged();
  void updateCountLine(const QString& prefix);
  void setStatus(int part, const QString& text);

  core::AppState& state_;
  ui::Prompt& prompt_;
  Mode mode_;
  bool saved_ = false;
  bool cutting_ = false;
  int men_ = 0;
  int women_ = 0;
  QString loadedId_;
  QString loadedSex_;
  QByteArray photo_;

  QLabel* heading_ = nullptr;
  QLabel* listCaption_ = nullptr;
  QListWidget* names_ = nullptr;
  QLabel* countLine_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* sex_ = nullptr;
  QComboBox* nationality_ = nullptr;
  ui::DateBox* birthday_ = nullptr;
  QComboBox* degree_ = nullptr;
  QComboBox* political_ = nullptr;
  ui::DateBox* working_ = nullptr;
  ui::DateBox* joining_ = nullptr;
  QComboBox* jobTitle_ = nullptr;
  QComboBox* office_ = nullptr;
  QLineEdit* idNumber_ = nullptr;
  QLineEdit* mobile_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* telephone_ = nullptr;
  QLineEdit* nativePlace_ = nullptr;
  QLineEdit* residence_ = nullptr;
  ui::TextPanes texts_;  // the resume first, the other material second
  QLabel* photoBox_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QLabel* status_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace sa::staff
