#pragma once
// The rosters' printing and export through the main window's items: what
// the roster shows, under the page's heading, with its counts line. With
// "登分表" ticked on a class, the in-school roster prints the class's score
// sheet instead: the pupils numbered, with an empty column per subject.
#include <QStringList>

#include "app/ui/grid_printing.h"

namespace sa::core {
class AppState;
class MainWindow;
}  // namespace sa::core
namespace sa::ui {
class Prompt;
}

namespace sa::students {

class StudentPages;

void registerRosterOutput(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt, StudentPages& pages);

// The score sheet of a class from its roster grid: 序号 (1, 2, ...), the
// roster's 学号, 姓名 and 性别, then one empty column per subject.
ui::TextGrid classScoreSheet(const ui::TextGrid& roster, const QString& title, const QStringList& subjects);
QString classScoreSheetTitle(const QString& school, const QString& className);

}  // namespace sa::students
