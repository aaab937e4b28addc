#pragma once
// The updater's window "软件升级": progress, the versions, the number of files,
// a status line and the description of the update.
#include <QWidget>
#include <functional>

#include "app/ui/prompt.h"
#include "updater/update_info.h"

class QLabel;
class QProgressBar;

namespace sa::updater {

class UpdaterWindow : public QWidget {
  Q_OBJECT
 public:
  explicit UpdaterWindow(ui::Prompt& prompt, QWidget* parent = nullptr);

  void showInfo(const UpdateInfo& info);
  void setStatus(const QString& text);
  QString status() const;
  void setProgress(int percent);
  int progress() const;
  // While this says so (download, staging, replacing files) the window
  // refuses to close.
  void setCloseGuard(std::function<bool()> busy) { busy_ = std::move(busy); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ui::Prompt& prompt_;
  std::function<bool()> busy_;
  QProgressBar* bar_;
  QLabel* current_;
  QLabel* next_;
  QLabel* count_;
  QLabel* status_;
  QLabel* description_;
};

}  // namespace sa::updater
