/*
 * Backs the account pages' permission tests and the small database reads and guarded writes they
 * rely on. Level codes convert between stored level texts and page 4's digits. changeKeepingASuper
 * runs a caller's statements in one transaction and commits only when superAdministratorCount, a
 * locking read there, still finds a 1111 account. refreshLoggedInUser copies the stored level and
 * office back into the shared AppState.
 */
#include "app/core/account_rules.h"

#include "app/core/levels.h"

namespace sa::core::accounts {

bool mayActOn(const LoggedInUser& actor, const QString& targetLevel) {
  // The same difference test as mayGrant, applied to the level already stored rather than a new
  // one.
  return levelNumber(targetLevel) - levelNumber(actor.levelText) <= kLevelEpsilon;
}

bool mayGrant(const LoggedInUser& actor, const QString& newLevel) {
  return levelNumber(newLevel) - levelNumber(actor.levelText) <= kLevelEpsilon;
}

QString levelCodeOf(const QString& level) {
  if (level == QLatin1String("1111")) return QStringLiteral("4");
  if (level == QLatin1String("1110")) return QStringLiteral("3");
  if (level == QLatin1String("1100")) return QStringLiteral("2");
  if (level == QLatin1String("1000")) return QStringLiteral("1");
  if (level == QLatin1String("100")) return QStringLiteral("0");
  return QStringLiteral("-1");
}

QString levelOfCode(int code) {
  switch (code) {
    case 4: return QStringLiteral("1111");
    case 3: return QStringLiteral("1110");
    case 2: return QStringLiteral("1100");
    case 1: return QStringLiteral("1000");
    case 0: return QStringLiteral("100");
  }
  // Code -1 also lands here, so it is stored as "0", which levelCodeOf shows as "-1" again.
  return QStringLiteral("0");
}

int superAdministratorCount(db::Connection& db) {
  // Outside a transaction the lock clause is left off and this is a plain read.
  const QString lock = db.inTransaction() ? QStringLiteral(" for update") : QString();
  db::Result r = db.query(QStringLiteral("select count(*) from users where Level='1111'") + lock + QStringLiteral(";"));
  // -1 marks a failed read; 0 is a real count of no super administrators.
  if (!r || r.rowCount() == 0) return -1;
  return r.value(0).toInt();
}

bool accountExists(db::Connection& db, const QString& name) {
  db::Result r = db.query(QStringLiteral("select User from users where User=") + db.quoted(name) + QStringLiteral(";"));
  return r && r.rowCount() > 0;
}

bool isLoggedInAccount(const AppState& state, const QString& name) {
  return state.user.loggedIn && state.user.name.compare(name, Qt::CaseInsensitive) == 0;
}

GuardedChange changeKeepingASuper(db::Connection& db, const std::function<bool()>& change) {
  db::Transaction t(db);
  // Returning here skips commit, so the change is not kept.
  if (!t.started() || !change()) return GuardedChange::Failed;
  const int supers = superAdministratorCount(db);
  if (supers == 0) return GuardedChange::NoSuperLeft;
  // A failed count (-1) also ends in Failed, so nothing is committed unchecked.
  return supers > 0 && t.commit() ? GuardedChange::Done : GuardedChange::Failed;
}

bool refreshLoggedInUser(AppState& state) {
  if (!state.user.loggedIn) return false;
  db::Result r = state.db.query(QStringLiteral("select Level,Office from users where User=") +
                                state.db.quoted(state.user.name) + QStringLiteral(";"));
  if (!r || r.rowCount() == 0) return false;
  const QString level = r.value(0);
  const QString office = r.value(1);
  // Nothing differs: false, so callers skip their refresh callbacks.
  if (level == state.user.levelText && office == state.user.office) return false;
  state.user.levelText = level;
  state.user.level = levelNumber(level);
  state.user.office = office;
  return true;
}

}  // namespace sa::core::accounts
