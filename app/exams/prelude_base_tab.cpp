/*
 * Implements the PreludeTab base (a reload every time the tab is shown, and builders that parent
 * each widget to the tab and name it) plus free helpers that fill combo boxes quietly.
 * ParallelChooser keeps two combo boxes in the same order. The shown one holds display texts, and
 * the hidden one holds names such as column or table names. The shown box's current index is the
 * key into the hidden one. The fill helpers block signals, so refilling runs no change handlers;
 * callers run their own follow-up afterwards.
 */
#include "app/exams/prelude_base_tab.h"

#include <QSignalBlocker>

namespace sa::exams {

void PreludeTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Reloads after the base handling, each time the tab becomes visible.
  reload();
}

QComboBox* PreludeTab::combo(const char* name) {
  auto* c = new QComboBox(this);
  c->setObjectName(QString::fromUtf8(name));
  c->setMinimumContentsLength(10);
  // Width follows a minimum of ten characters, not the longest item.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return c;
}

QPushButton* PreludeTab::button(const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), this);
  b->setObjectName(QString::fromUtf8(name));
  // The button never takes the default-button role when it gets focus.
  b->setAutoDefault(false);
  return b;
}

QLabel* PreludeTab::label(const QString& text, const char* name) {
  auto* l = new QLabel(text, this);
  if (name) l->setObjectName(QString::fromUtf8(name));
  return l;
}

ParallelChooser::ParallelChooser(QWidget* parent, const QString& name)
    : shown_(new QComboBox(parent)), hidden_(new QComboBox(parent)) {
  shown_->setObjectName(name);
  hidden_->setObjectName(name + QLatin1Char('2'));
  hidden_->setVisible(false);
  shown_->setMinimumContentsLength(10);
  shown_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Every index change of the shown box, including the user's, is copied to the hidden one.
  QObject::connect(shown_, &QComboBox::currentIndexChanged, hidden_, &QComboBox::setCurrentIndex);
}

void ParallelChooser::fill(const QStringList& texts, const QStringList& names, const QString& none, const QString& keep) {
  // While blocked, the connection above does not fire, so the hidden index is set by hand at the
  // end.
  const QSignalBlocker blockShown(shown_);
  const QSignalBlocker blockHidden(hidden_);
  shown_->clear();
  hidden_->clear();
  if (!none.isEmpty()) {
    shown_->addItem(none);
    // The none item's hidden name is empty, so choosing it gives an empty chosenName.
    hidden_->addItem(QString());
  }
  shown_->addItems(texts);
  hidden_->addItems(names);
  // `keep` is looked up among the hidden names, not the texts; with none and names
  // ["Subject1","Subject3"], keep "Subject3" finds index 2.
  const int kept = keep.isEmpty() ? -1 : hidden_->findText(keep);
  // If keep is not found, the none item (index 0) is chosen when there is one, else nothing (-1).
  shown_->setCurrentIndex(kept >= 0 ? kept : (none.isEmpty() ? -1 : 0));
  hidden_->setCurrentIndex(shown_->currentIndex());
}

QString ParallelChooser::chosenText() const {
  // Empty whenever the name is empty, so the none item's caption is never returned as a choice.
  return chosenName().isEmpty() ? QString() : shown_->currentText();
}

QString ParallelChooser::chosenName() const {
  const int i = shown_->currentIndex();
  // Reads the hidden item at the shown box's index.
  return i < 0 ? QString() : hidden_->itemText(i);
}

void ParallelChooser::choose(const QString& name) {
  const int i = hidden_->findText(name);
  // An unknown name leaves the choice as it is. This is not blocked, so handlers on the shown box
  // run.
  if (i >= 0) shown_->setCurrentIndex(i);
}

void refill(QComboBox* box, const QStringList& texts, const QString& keep) {
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(texts);
  // findText gives -1 for a missing item, so an absent keep leaves nothing chosen.
  box->setCurrentIndex(keep.isEmpty() ? -1 : box->findText(keep));
}

void fillGrades(QComboBox* box, const QStringList& gradeIds, const QString& keep) {
  const QSignalBlocker block(box);
  box->clear();
  for (const QString& g : gradeIds)
    box->addItem(g == QLatin1String("0") ? QStringLiteral("自设班级") : g + QStringLiteral("年级"), g);
  // The grade is found by its item data (the ID), not by the shown text.
  box->setCurrentIndex(keep.isEmpty() ? -1 : box->findData(keep));
}

QString chosenGrade(const QComboBox* box) { return box->currentIndex() < 0 ? QString() : box->currentData().toString(); }

void fillSubjectChooser(ParallelChooser& chooser, const std::optional<ClassSlots>& reference, int slotCount,
                        const QString& none) {
  QStringList texts;
  QStringList columns;
  for (int i = 0; i < slotCount; ++i) {
    // Without a class, every slot is named "科目<n>". With one, empty names are skipped but columns
    // keep slot numbers: subjects ["语文","","英语"] give Subject1 and Subject3.
    const QString name = reference ? reference->subjects.value(i) : QStringLiteral("科目%1").arg(i + 1);
    if (name.isEmpty()) continue;
    texts << name;
    columns << QStringLiteral("Subject%1").arg(i + 1);
  }
  chooser.fill(texts, columns, none, chooser.chosenName());
}

QString labelText(const QString& text) {
  QString t = text;
  // replace changes `t` in place and returns it.
  return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace sa::exams
