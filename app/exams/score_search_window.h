#pragma once
// The small search window of the report page: a class of the sheet (or every
// class), a field, an operator and a keyword. It checks the request and
// hands it back; the page runs it.
#include <QDialog>

#include "app/exams/score_search_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLineEdit;

namespace sa::exams {

class ScoreSearchWindow : public QDialog {
  Q_OBJECT
 public:
  ScoreSearchWindow(const SearchSetup& setup, ui::Prompt& prompt, QWidget* parent = nullptr);
  // What is chosen at the moment ("全部班级" leaves the class empty).
  SearchRequest request() const;
  // "搜索": accepts when the request passes the checks.
  void search();

 private:
  ui::Prompt& prompt_;
  QComboBox* range_;
  QComboBox* fields_;
  QComboBox* columns_;
  QComboBox* ops_;
  QLineEdit* keyword_;
};

}  // namespace sa::exams
