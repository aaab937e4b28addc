#pragma once
// The small windows of the manage tab: entry permission, remark and the
// choice of the check key. Each opens over the score-sheet window without
// blocking it and acts through the service when confirmed.
#include <QDialog>
#include <functional>

#include "app/db/connection.h"
#include "app/exams/score_sheet_service.h"
#include "app/ui/prompt.h"

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;

namespace sa::exams {

// "登分表登分权限设置": office ("处室选择") and level ("权限选择"). `done` is
// told the new "<office>|<level>" after a successful save.
class PermissionDialog : public QDialog {
  Q_OBJECT
 public:
  PermissionDialog(db::Connection& db, ui::Prompt& prompt, SheetRow sheet, std::function<void(const QString&)> done,
                   QWidget* parent);

 private:
  void save();
  db::Connection& db_;
  ui::Prompt& prompt_;
  SheetRow sheet_;
  std::function<void(const QString&)> done_;
  QComboBox* office_;
  QComboBox* level_;
};

// "编辑备注信息(登分表)".
class RemarkDialog : public QDialog {
  Q_OBJECT
 public:
  RemarkDialog(db::Connection& db, ui::Prompt& prompt, SheetRow sheet, std::function<void(const QString&)> done,
               QWidget* parent);

 private:
  void save();
  db::Connection& db_;
  ui::Prompt& prompt_;
  SheetRow sheet_;
  std::function<void(const QString&)> done_;
  QPlainTextEdit* text_;
};

// The four check keys with the captions the sheet's data calls for, and
// "开始校对".
class CheckDialog : public QDialog {
  Q_OBJECT
 public:
  CheckDialog(db::Connection& db, ui::Prompt& prompt, SheetRow sheet, const CheckCaptions& captions,
              std::function<void()> done, QWidget* parent);

 private:
  void start();
  db::Connection& db_;
  ui::Prompt& prompt_;
  SheetRow sheet_;
  std::function<void()> done_;
  QButtonGroup* keys_;
};

}  // namespace sa::exams
