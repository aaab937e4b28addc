/*
 * Implements the Prompt interface with real Qt message boxes and file dialogs, all parented to the
 * widget held in parent_. Every box goes through runBox, which maps the Prompt icon to a
 * QMessageBox icon, fills in defaultTitle() for an empty title and, for questions, makes the
 * cautious button both the default and the Escape button. The ask methods then turn the clicked
 * standard button into a bool or a Choice. The file methods first rewrite the pipe-separated
 * filter through qtFilter into Qt's ";;" form.
 */
#include "app/ui/qt_prompt.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace sa::ui {

namespace {

// Icon::None, and any value not listed in the switch, falls through to NoIcon.
QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Questions default to their safe answer (否/取消): many of them confirm a
// deletion or an initialisation, and an Enter meant for the window behind must
// not answer them with Yes.
int runBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton safe = QMessageBox::NoButton) {
  // Callers may pass an empty title; the box then shows defaultTitle().
  QMessageBox box(qtIcon(icon), title.isEmpty() ? defaultTitle() : title, text, buttons, parent);
  // A plain message passes NoButton, so Qt keeps its own default for the single Ok button.
  if (safe != QMessageBox::NoButton) {
    box.setDefaultButton(safe);
    box.setEscapeButton(safe);
  }
  // exec() returns the StandardButton value of the clicked button, which the callers compare with
  // QMessageBox enums.
  return box.exec();
}

}  // namespace

void QtPrompt::message(const QString& text, const QString& title, Icon icon) {
  runBox(parent_, text, title, icon, QMessageBox::Ok);
}

bool QtPrompt::askYesNo(const QString& text, const QString& title, Icon icon) {
  // Escape answers No, so only an explicit click or keypress on Yes returns true.
  return runBox(parent_, text, title, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompt::askOkCancel(const QString& text, const QString& title, Icon icon) {
  return runBox(parent_, text, title, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

Choice QtPrompt::askYesNoCancel(const QString& text, const QString& title, Icon icon) {
  switch (runBox(parent_, text, title, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                 QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Choice::Yes;
    case QMessageBox::No: return Choice::No;
    // Any result other than Yes or No, Escape included, becomes Cancel.
    default: return Choice::Cancel;
  }
}

// For example, "Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx" splits into the description and
// "*.xls;*.xlsx", and the result is "Excel文件 (*.xls *.xlsx)".
QString QtPrompt::qtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // A description that shows its patterns already ("Excel文件(*.xls;*.xlsx)")
  // loses them: Qt adds them again in its own way.
  static const QRegularExpression shownPatterns(QStringLiteral(R"(\s*[(（][^()（）]*\*[^()（）]*[)）]\s*$)"));
  // Parts are read as description/pattern pairs. A trailing description without patterns is
  // dropped, and an empty filter yields an empty string because split gives one part and the loop
  // never runs.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = parts[i];
    // Only a bracketed group at the end of the description is stripped, and only if it contains a
    // '*'. ASCII and full-width brackets both count, along with the spaces around the group.
    description.remove(shownPatterns);
    out << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

QString QtPrompt::openFile(const QString& title, const QString& filter, const QString& dir) {
  // Cancelling the dialog returns an empty string.
  return QFileDialog::getOpenFileName(parent_, title, dir, qtFilter(filter));
}

QString QtPrompt::saveFile(const QString& title, const QString& filter, const QString& defaultSuffix,
                           const QString& dir) {
  QFileDialog dialog(parent_, title, dir, qtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The suffix is added only when the typed name has none.
  dialog.setDefaultSuffix(defaultSuffix);
  // Cancelling, or an accepted dialog with no selection, yields an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString QtPrompt::chooseFolder(const QString& title, const QString& dir) {
  // Cancelling returns an empty string.
  return QFileDialog::getExistingDirectory(parent_, title, dir);
}

}  // namespace sa::ui
