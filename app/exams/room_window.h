#pragma once
// "试场设置": the school's exam rooms in an editable list, with a form to add
// one and a button to delete the chosen one.
#include <QDialog>

#include "app/core/app_state.h"
#include "app/exams/room_service.h"
#include "app/ui/prompt.h"

class QLineEdit;
class QTableWidget;

namespace sa::exams {

class RoomWindow : public QDialog {
  Q_OBJECT
 public:
  RoomWindow(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  void reload();
  bool roomsChanged() const { return changed_; }

 private:
  void add();
  void remove();
  void cellEdited(int row, int column);

  core::AppState& state_;
  ui::Prompt& prompt_;
  QTableWidget* list_;
  QLineEdit* classroom_;
  QLineEdit* seats_;
  QLineEdit* code_;
  QLineEdit* usedFor_;
  QLineEdit* occupied_;
  bool filling_ = false;
  bool changed_ = false;
};

}  // namespace sa::exams
