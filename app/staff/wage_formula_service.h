#pragma once
// The three subtotal formulas of each wage table: kept on this workstation in
// Users.dat (section "<index>Formula", keys Formula1 .. Formula3) and shared
// with the other workstations through the server table `formula`. Reading
// prefers the local copy; an empty local value is taken from the server.
#include <QString>
#include <QStringList>
#include <utility>

#include "app/db/connection.h"
#include "app/staff/wage_file.h"
#include "app/ui/prompt.h"

namespace sa::staff {

inline constexpr int kWageFormulaCount = 3;

inline const QString kFormulasSent = QStringLiteral("计算公式发送服务器成功");
inline const QString kFormulasOnlyLocal = QStringLiteral("计算公式保存服务器失败，但是保存本地成功");
inline const QString kFormulasNotSavedLocally = QStringLiteral("计算公式不能保存到本机的Users.dat文件！");

class WageFormulaService {
 public:
  // `db` may be closed (a workstation without its server): formulas then come
  // from Users.dat alone.
  WageFormulaService(db::Connection& db, QString usersDatPath, ui::Prompt& prompt)
      : db_(db), usersDat_(std::move(usersDatPath)), prompt_(prompt) {}

  // The workstation's Users.dat, for a caller created before the application
  // folder was known.
  void setUsersDatPath(const QString& path) { usersDat_ = path; }

  // Table index 0 .. 4, formula 1 .. 3.
  QString localFormula(int tableIndex, int formulaNumber) const;
  // Empty when the server has no such row or cannot be asked.
  QString serverFormula(int tableIndex, int formulaNumber) const;
  // The formula in force: the local one, else the server's.
  QString formula(int tableIndex, int formulaNumber) const;
  QStringList formulas(int tableIndex) const;

  struct SaveResult {
    bool local = false;
    bool server = false;
  };
  // Writes all three rules to Users.dat and to the server and tells the user
  // how it went. A server row that is missing (the table emptied by an
  // initialisation) is created, so "sent" always means the server holds it.
  SaveResult save(int tableIndex, const QStringList& rules);

 private:
  bool saveOnServer(int tableIndex, int formulaNumber, const QString& rule);

  db::Connection& db_;
  QString usersDat_;
  ui::Prompt& prompt_;
};

}  // namespace sa::staff
