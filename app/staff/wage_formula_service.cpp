/*
 * Reads and saves the three subtotal formulas of a wage table, addressed by a 0-based table index
 * and a 1-based formula number. formula() takes the Users.dat value and asks the server only when
 * that value is empty, and formulas() gathers all three in order. save() writes every rule to
 * Users.dat, then to the server, and records each side's outcome separately.
 */
#include "app/staff/wage_formula_service.h"

#include "common/ini_file.h"

namespace sa::staff {

namespace {

// Table index 2 gives section "2Formula" and formula 3 gives key "Formula3"; the same key text
// names the server row.
QString sectionOf(int tableIndex) { return QStringLiteral("%1Formula").arg(tableIndex); }
QString keyOf(int formulaNumber) { return QStringLiteral("Formula%1").arg(formulaNumber); }

// Out-of-range numbers read as empty without touching the file or the server.
bool validIndex(int tableIndex, int formulaNumber) {
  return tableIndex >= 0 && tableIndex < kWageTableCount && formulaNumber >= 1 && formulaNumber <= kWageFormulaCount;
}

}  // namespace

QString WageFormulaService::localFormula(int tableIndex, int formulaNumber) const {
  if (!validIndex(tableIndex, formulaNumber)) return {};
  return IniFile(usersDat_).read(sectionOf(tableIndex), keyOf(formulaNumber)).trimmed();
}

QString WageFormulaService::serverFormula(int tableIndex, int formulaNumber) const {
  if (!validIndex(tableIndex, formulaNumber) || !db_.isOpen()) return {};
  // Every value goes through db_.quoted; ForTable holds the index as text, e.g. "0" for the first
  // table.
  db::Result r = db_.query(QStringLiteral("select FormulaRule from formula where FormulaName=%1 and ForTable=%2;")
                               .arg(db_.quoted(keyOf(formulaNumber)), db_.quoted(QString::number(tableIndex))));
  // A failed query and a missing row both give an empty rule.
  if (!r || !r.next()) return {};
  return r.value(0).trimmed();
}

QString WageFormulaService::formula(int tableIndex, int formulaNumber) const {
  const QString local = localFormula(tableIndex, formulaNumber);
  // A blank local value, whether never saved or saved blank, falls through to the server.
  return local.isEmpty() ? serverFormula(tableIndex, formulaNumber) : local;
}

QStringList WageFormulaService::formulas(int tableIndex) const {
  QStringList out;
  for (int i = 1; i <= kWageFormulaCount; ++i) out << formula(tableIndex, i);
  return out;
}

bool WageFormulaService::saveOnServer(int tableIndex, int formulaNumber, const QString& rule) {
  if (!db_.isOpen()) return false;
  const QString name = db_.quoted(keyOf(formulaNumber));
  const QString table = db_.quoted(QString::number(tableIndex));
  // The connection counts matched rows, so 0 means the row is not there: an
  // initialisation emptied the table. Create it instead of reporting success
  // for a statement that stored nothing.
  if (!db_.execute(QStringLiteral("update formula set FormulaRule=%1 where FormulaName=%2 and ForTable=%3;")
                       .arg(db_.quoted(rule), name, table)))
    return false;
  if (db_.affectedRows() > 0) return true;
  return db_.execute(QStringLiteral("insert into formula (FormulaName,ForTable,FormulaRule) values (%1,%2,%3);")
                         .arg(name, table, db_.quoted(rule)));
}

WageFormulaService::SaveResult WageFormulaService::save(int tableIndex, const QStringList& rules) {
  SaveResult result;
  if (tableIndex < 0 || tableIndex >= kWageTableCount) return result;
  IniFile ini(usersDat_);
  result.local = true;
  for (int i = 1; i <= kWageFormulaCount; ++i)
    result.local = ini.write(sectionOf(tableIndex), keyOf(i), rules.value(i - 1).trimmed()) && result.local;
  result.server = true;
  for (int i = 1; i <= kWageFormulaCount; ++i)
    result.server = saveOnServer(tableIndex, i, rules.value(i - 1).trimmed()) && result.server;
  // A local failure is reported first and hides a server failure; when both succeed nothing is
  // shown here and the caller reports it.
  if (!result.local) {
    prompt_.message(kFormulasNotSavedLocally, QStringLiteral("错误"), ui::Icon::Error);
  } else if (!result.server) {
    prompt_.message(kFormulasOnlyLocal, QStringLiteral("错误"), ui::Icon::Exclamation);
  }
  return result;
}

}  // namespace sa::staff
