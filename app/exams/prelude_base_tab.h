#pragma once
// What the tabs of the window "成绩处理前奏" share: the shared state and the
// prompt, a reload each time the tab is shown (another tab may have changed
// names, rules or bases meanwhile), and small builders for named controls.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "app/core/app_state.h"
#include "app/exams/total_rules_service.h"
#include "app/ui/prompt.h"

namespace sa::exams {

class PreludeTab : public QWidget {
  Q_OBJECT
 public:
  PreludeTab(core::AppState& state, ui::Prompt& prompt, QWidget* parent) : QWidget(parent), state_(state), prompt_(prompt) {}
  // Reads the tab's lists again, keeping what is chosen where it still exists.
  virtual void reload() = 0;

 protected:
  void showEvent(QShowEvent* event) override;

  QComboBox* combo(const char* name);
  QPushButton* button(const char* name, const char* text);
  QLabel* label(const QString& text, const char* name = nullptr);

  core::AppState& state_;
  ui::Prompt& prompt_;
};

// A chooser whose items carry a hidden name (a column or table name) in a
// parallel list of the same order, kept in step with the visible one.
class ParallelChooser {
 public:
  ParallelChooser(QWidget* parent, const QString& name);
  QComboBox* shown() const { return shown_; }
  QComboBox* hidden() const { return hidden_; }
  // Fills both lists, quietly; `none` (when not empty) comes first as a
  // choice of nothing. The item named `keep` is chosen again when it is
  // there, else `none`, else nothing.
  void fill(const QStringList& texts, const QStringList& names, const QString& none = {}, const QString& keep = {});
  QString chosenText() const;
  QString chosenName() const;
  // Chooses the item with this hidden name, if there is one.
  void choose(const QString& name);

 private:
  QComboBox* shown_;
  QComboBox* hidden_;
};

// Replaces a combo box's items quietly, choosing `keep` again if it is
// among them and nothing otherwise.
void refill(QComboBox* box, const QStringList& texts, const QString& keep = {});
// Grade numbers as "<g>年级" ("自设班级" for 0), the number kept as item data.
void fillGrades(QComboBox* box, const QStringList& gradeIds, const QString& keep = {});
QString chosenGrade(const QComboBox* box);
// The named subject slotCount 1..`slotCount` of a class ("科目<n>" for every slot
// when there is no class); the chosen slot stays chosen where it is still listed.
void fillSubjectChooser(ParallelChooser& chooser, const std::optional<ClassSlots>& reference, int slotCount,
                        const QString& none = {});
// "\r\n" as written in messages, for a label.
QString labelText(const QString& text);

}  // namespace sa::exams
