#pragma once
// "学生照片批量导入": the modal window of the batch photo import. It reads its
// controls, hands the run to the photo import service and shows the run in
// its monitor (title, current picture and key, log).
#include <QDialog>

#include "app/core/app_state.h"
#include "app/students/photo_import_service.h"
#include "app/ui/prompt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace sa::students {

class PhotoImportWindow : public QDialog {
  Q_OBJECT
 public:
  PhotoImportWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  // The whole log, lines ended by "\r\n" (what a double-click copies).
  const QString& logText() const { return log_; }
  // The outcome of the last run.
  const PhotoImportResult& lastResult() const { return last_; }
  // Whether any photo was stored since the window opened.
  bool anythingStored() const { return stored_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void fillClasses();
  void browse();
  void start();
  void setInputsEnabled(bool enabled);
  void appendLog(const QString& text);
  void showPicture(const QString& key, const QByteArray& bytes);
  bool refuseWhileBusy();

  core::AppState& state_;
  ui::Prompt& prompt_;
  QComboBox* gradeBox_ = nullptr;
  QComboBox* classBox_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QLineEdit* folderBox_ = nullptr;
  QRadioButton* byName_ = nullptr;
  QRadioButton* byNumber_ = nullptr;
  QCheckBox* jpgBox_ = nullptr;
  QCheckBox* gifBox_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPlainTextEdit* logBox_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* keyLabel_ = nullptr;
  QString log_;
  PhotoImportResult last_;
  bool busy_ = false;
  bool stored_ = false;
};

}  // namespace sa::students
