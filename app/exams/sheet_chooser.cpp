/*
 * Fills the shown sheet chooser, and the hidden one when given, index for index, and reads back
 * the table name of the chosen entry.
 */
#include "app/exams/sheet_chooser.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace sa::exams {

void fillSheetChooser(QComboBox& shown, QComboBox* hidden, const NamePairs& pairs) {
  // Quietly: listeners hear of the new choice once, after both are filled.
  {
    const QSignalBlocker block(shown);
    shown.clear();
    if (hidden) hidden->clear();
    for (int i = 0; i < pairs.shown.size(); ++i) {
      shown.addItem(pairs.shown[i], pairs.hidden.value(i));
      if (hidden) hidden->addItem(pairs.hidden.value(i));
    }
    shown.setCurrentIndex(-1);
    if (hidden) hidden->setCurrentIndex(-1);
  }
  // Only the shown box's signals were blocked; listeners hear a single change, to no choice.
  emit shown.currentIndexChanged(-1);
}

QString chosenSheetTable(const QComboBox& shown, const QComboBox* hidden) {
  const int i = shown.currentIndex();
  if (i < 0) return {};
  return hidden ? hidden->itemText(i) : shown.itemData(i).toString();
}

}  // namespace sa::exams
