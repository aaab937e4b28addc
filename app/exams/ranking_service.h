#pragma once
// Totals and positions of a score sheet: every total by the rules of its
// class, then 段序 (GradePlace) within each grade and category and 班序
// (ClassPlace) within each class, by the basis set for the group.
//
// Both are done set-based: the rules and bases are read once and the sheet is
// updated by a few statements whatever the number of classes (window
// functions instead of a shared numbering table, so two workstations can
// rank different sheets at the same time). Work on one sheet is serialised
// by its register row (sheet_lock.h): a second ranking of the same sheet
// waits for the first and gives the same positions.
#include <QString>
#include <QStringList>

#include "app/db/connection.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// Every total of the sheet by the rules of its classes, in one transaction
// under the sheet's lock, run again whole after a lock conflict.
// A class whose total would not fit the column (above 999.9), or whose rule
// is not a sum of subject slots 1..13, keeps its old total and gets the line
// "<class>的<total name> 统计失败。"; the other classes are computed.
// Classes without rules keep their totals.
struct TotalsOutcome {
  bool ok = false;            // the sheet and the rules could be read and written
  QStringList failures;       // the lines of classes that failed, each ending "\r\n"
};
TotalsOutcome computeTotals(db::Connection& db, const QString& table);

// The tie-breaks after the basis, as every ranking uses them; ID last, so a
// ranking is the same on every run.
QString rankingTieBreaks();

struct RankOutcome {
  bool ran = false;  // positions were written (the sheet is marked ranked)
  bool allRanked = false;
  // The window the user asked to open on the way: the conversion tab (the
  // question before the totals) or the basis tab (a group without a basis).
  enum class Open { None, Conversion, Basis } open = Open::None;
  QStringList lines;      // the result lines, in order, for the report list
  QStringList unranked;   // "<grade>年级<category>" groups and classes skipped for want of a basis
  // Some of those held candidates (a grade without a category's classes
  // is asked about too, but leaves nobody without a place).
  bool candidatesLeftOut = false;
};

// Ranks the sheet: merges an A/B examination first, computes the totals,
// checks that every candidate has a grade and a category, writes the group
// and class positions and marks the sheet ranked. Questions go through
// `prompt`; `unattended` takes the way that goes on at every question
// (totals computed, the complete candidates ranked, groups without a basis
// left out) without asking, for the command line.
RankOutcome rankSheet(db::Connection& db, ui::Prompt& prompt, const SheetRow& sheet, bool unattended = false);

}  // namespace sa::exams
