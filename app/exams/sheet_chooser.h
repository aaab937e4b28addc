#pragma once
// Fills the choosers that list sheets: the visible texts in one combo box and
// the parallel hidden names (table names) in another, or as item data when no
// second box is given.
#include "app/exams/sheet_register.h"

class QComboBox;

namespace sa::exams {

void fillSheetChooser(QComboBox& shown, QComboBox* hidden, const NamePairs& pairs);

// The hidden name of the chosen item ("" when none is chosen).
QString chosenSheetTable(const QComboBox& shown, const QComboBox* hidden);

}  // namespace sa::exams
