/*
 * Supplies printable grids for the two roster pages by registering one output callback per page
 * index with the main window. Each callback turns the page's table view into a TextGrid, using the
 * window heading and the text of the page's footer label. On the in-school page, when the
 * score-sheet option is on and a class is showing, the grid is rebuilt as a blank score sheet with
 * that class's subjects.
 */
#include "app/students/roster_output.h"

#include <QLabel>
#include <QTableView>

#include "app/core/app_state.h"
#include "app/core/list_output.h"
#include "app/core/main_window.h"
#include "app/students/class_naming.h"
#include "app/students/course_subjects_service.h"
#include "app/students/record_operations.h"
#include "app/students/roster_leavers_page.h"
#include "app/students/roster_page.h"
#include "app/ui/view_grid.h"

namespace sa::students {

namespace {

// Finds the page's label by object name; a missing label gives empty footer text.
QString labelText(QWidget* page, const char* name) {
  const QLabel* label = page->findChild<QLabel*>(QString::fromUtf8(name));
  return label ? label->text() : QString();
}

}  // namespace

QString classScoreSheetTitle(const QString& school, const QString& className) {
  return school + shortClassLabel(className) + QStringLiteral("登分表");
}

// Starts with a fresh serial column, then keeps whichever of the 学号, 姓名 and 性别 columns exist, in
// that order. It then adds one blank column per non-blank subject. For example, with all three
// columns present and subjects {语文, 数学, ""}, there are 6 headings and blanks = 6 - 1 - 3 = 2 empty
// cells per row. The serial numbers restart from 1, whatever numbering the roster had.
ui::TextGrid classScoreSheet(const ui::TextGrid& roster, const QString& title, const QStringList& subjects) {
  ui::TextGrid sheet;
  sheet.title = title;
  sheet.footer = roster.footer;
  QVector<int> kept;
  for (const char* heading : {"学号", "姓名", "性别"}) {
    const int at = int(roster.headings.indexOf(QString::fromUtf8(heading)));
    if (at >= 0) kept << at;
  }
  sheet.headings << QStringLiteral("序号");
  for (int c : kept) sheet.headings << roster.headings[c];
  for (const QString& s : subjects)
    if (!s.trimmed().isEmpty()) sheet.headings << s;
  const int blanks = int(sheet.headings.size()) - 1 - int(kept.size());
  for (int r = 0; r < roster.rows.size(); ++r) {
    QStringList row{QString::number(r + 1)};
    for (int c : kept) row << roster.rows[r].value(c);
    for (int b = 0; b < blanks; ++b) row << QString();
    sheet.rows << row;
  }
  return sheet;
}

// The callbacks capture raw pointers to the window, the state and both pages, so these must
// outlive the registered output.
void registerRosterOutput(core::MainWindow& window, core::AppState& state, ui::Prompt& prompt, StudentPages& pages) {
  core::MainWindow* w = &window;
  core::AppState* s = &state;
  InSchoolRosterPage* roster = pages.rosterPage();
  LeaversRosterPage* leavers = pages.leaversPage();
  core::setListPageOutput(window, kInSchoolRosterPage, state, prompt, [w, s, roster] {
    ui::TextGrid grid = ui::textGridOfView(*roster->table(), w->heading(), labelText(roster, "在校生统计标签"));
    if (roster->scoreSheetOption() && roster->showing() == InSchoolRosterPage::Showing::Class) {
      // Subjects that cannot be read leave the plain roster to print.
      if (const auto subjects = readSubjects(s->db, roster->chosenClass()))
        return classScoreSheet(grid, classScoreSheetTitle(s->schoolName, roster->chosenClass()), *subjects);
    }
    return grid;
  });
  core::setListPageOutput(window, kLeaversRosterPage, state, prompt, [w, leavers] {
    return ui::textGridOfView(*leavers->table(), w->heading(), labelText(leavers, "离校生统计标签"));
  });
}

}  // namespace sa::students
