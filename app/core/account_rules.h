#pragma once
// Who may do what to an account. Levels are granted downwards only: nobody
// grants a level above his own or touches an account that ranks above him,
// so only a super administrator (1111) makes, changes or removes another one.
#include <QString>
#include <functional>

#include "app/core/app_state.h"
#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::core::accounts {

inline const QString kSuperLevel = QStringLiteral("1111");

// The actor may change or remove an account whose stored level is this.
bool mayActOn(const LoggedInUser& actor, const QString& targetLevel);
// The actor may give an account this level.
bool mayGrant(const LoggedInUser& actor, const QString& newLevel);

// Page 4's level codes: "1111" shows as "4" ... "100" as "0", anything else
// as "-1"; typed codes map back the same way, any other code to "0".
QString levelCodeOf(const QString& level);
QString levelOfCode(int code);

// Accounts with level "1111" right now (a locking read inside a transaction,
// so two workstations cannot each demote one of the last two); -1 on failure.
int superAdministratorCount(db::Connection& db);

// Runs `change` in one transaction and commits it only when an account with
// level 1111 remains afterwards. The count is taken after the change, under
// lock, so another workstation demoting the other super administrator at the
// same time cannot slip past.
enum class GuardedChange { Done, Failed, NoSuperLeft };
GuardedChange changeKeepingASuper(db::Connection& db, const std::function<bool()>& change);

// Whether the account exists (names compare as the server compares them).
bool accountExists(db::Connection& db, const QString& name);

// Shown where a password would otherwise be: the list never shows what was
// typed nor the stored digest.
inline const QString kPasswordMask = QStringLiteral("******");

// Re-reads the logged-in account's level and office after an administrator
// changed them; true when something changed.
bool refreshLoggedInUser(AppState& state);

// The actor is the account's owner (names compare without regard to case,
// as logins do).
bool isLoggedInAccount(const AppState& state, const QString& name);

}  // namespace sa::core::accounts
