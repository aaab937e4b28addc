#pragma once
// Main window page 8: the class averages of one term's scores in 学籍表, one
// row per class. Double-clicking a class asks for its detailed scores.
#include <QWidget>
#include <functional>
#include <optional>

#include "app/core/app_state.h"
#include "app/exams/class_average_service.h"
#include "app/ui/prompt.h"

class QComboBox;
class QLabel;
class QTreeWidget;

namespace sa::exams {

class ClassAveragePage : public QWidget {
  Q_OBJECT
 public:
  ClassAveragePage(core::AppState& state, ui::Prompt& prompt, QWidget* parent = nullptr);
  // Shows the term's averages (the chooser follows).
  void open(Term term);
  Term term() const;
  const std::optional<ClassAverages>& averages() const { return averages_; }
  QString caption() const;

  // A class was double-clicked: show its detailed scores of the term.
  std::function<void(const QString& className, Term term)> onClassChosen;
  std::function<void(const QString&)> onStatus;

 private:
  void load();

  core::AppState& state_;
  ui::Prompt& prompt_;
  std::optional<ClassAverages> averages_;
  QLabel* caption_;
  QComboBox* terms_;
  QTreeWidget* list_;
  QLabel* hint_;
};

}  // namespace sa::exams
