/*
 * Turns the --backup and --restore command lines into a BackupRequest, checks it, logs in through
 * a command session and hands the chosen groups to the day backup as a Selection or to the restore
 * as a RestoreChoice. Both commands share one handler, and runBackupCommand also takes a request
 * built elsewhere. The return value is the exit status: 2 for a wrong command line, the login's
 * own status when it refuses, 1 when a step fails, 0 on success.
 */
#include "app/maintenance/backup_command.h"

#include <QFile>

#include "app/core/command_session.h"
#include "app/maintenance/day_backup_service.h"
#include "app/staff/wage_file.h"
#include "common/date_text.h"

namespace sa::maintenance {

namespace {

// The only group names accepted; a request naming any other group, or none at all, is a wrong
// command line.
const QStringList kGroups = {QStringLiteral("students"), QStringLiteral("teachers"), QStringLiteral("managers"),
                             QStringLiteral("others"), QStringLiteral("wages")};

void usage(std::FILE* err) {
  std::fprintf(err, "%s\n", core::usageText({backupUsageLine(), restoreUsageLine()}).toUtf8().constData());
}

// Both commands share one handler: which of them runs, and whether both were
// named, is read from the whole command line.
int runBackupInvocation(const core::CommandInvocation& invocation) {
  BackupRequest request;
  request.restore = invocation.names(QStringLiteral("--restore"));
  request.user = invocation.value(QStringLiteral("--user")).value_or(QString());
  // Naming both commands is refused before anything else is read or any login is tried.
  if (invocation.names(QStringLiteral("--backup")) && request.restore) {
    usage(invocation.err());
    return 2;
  }
  QString groupList;
  if (request.restore) {
    // A restore takes two words after --restore, the date text and the group list; when they
    // cannot be read the group list stays empty, which runBackupCommand rejects as a wrong command
    // line.
    if (const auto words = invocation.values(QStringLiteral("--restore"), 2)) {
      request.point = words->at(0);
      groupList = words->at(1);
    }
  } else {
    groupList = invocation.value(QStringLiteral("--backup")).value_or(QString());
  }
  // Empty pieces are dropped, so "students,,wages," still gives exactly two groups.
  request.groups = groupList.split(QLatin1Char(','), Qt::SkipEmptyParts);
  core::AppState state;
  invocation.prepare(state);
  return runBackupCommand(state, request, invocation.out(), invocation.err());
}

}  // namespace

QString backupUsageLine() {
  return QStringLiteral("schooladmin --user 用户名 --backup students,teachers,managers,others,wages");
}

QString restoreUsageLine() {
  return QStringLiteral("schooladmin --user 用户名 --restore \"2026年12月12日\" students,teachers,...");
}

void registerBackupCommands(core::CommandLineTable& table) {
  table.add(QStringLiteral("--backup"), backupUsageLine(), &runBackupInvocation);
  table.add(QStringLiteral("--restore"), restoreUsageLine(), &runBackupInvocation);
}

int runBackupCommand(core::AppState& state, const BackupRequest& request, std::FILE* out, std::FILE* err) {
  const QStringList& groups = request.groups;
  const QString& point = request.point;
  const bool restore = request.restore;
  bool known = !groups.isEmpty();
  for (const QString& g : groups) known = known && kGroups.contains(g);
  if (request.user.isEmpty() || !known || (restore && !parseDateText(point).isValid())) {
    usage(err);
    return 2;
  }
  core::CommandSession session(state, out, err, true);
  if (const int status = session.login(request.user, QStringLiteral("系统数据维护"))) return status;
  // Blank lines from the services are dropped instead of printed.
  const auto log = [&session](const QString& line) {
    if (!line.trimmed().isEmpty()) session.say(line);
  };
  // Only wage files 1..5 that exist are listed: for a backup the live files, for a restore those
  // in the month folder derived from the restore point's date.
  QList<int> wageFiles;
  for (int n = 1; n <= 5; ++n)
    if (QFile::exists(restore ? staff::backupWageFilePath(state.appDir, monthFolderText(parseDateText(point)), n)
                              : staff::wageFilePath(state.appDir, n)))
      wageFiles << n;

  if (!restore) {
    Selection s{groups.contains(QStringLiteral("students")), groups.contains(QStringLiteral("teachers")),
                groups.contains(QStringLiteral("managers")), {}, {}};
    if (groups.contains(QStringLiteral("others"))) s.others = otherTables();
    if (groups.contains(QStringLiteral("wages"))) s.wageFiles = wageFiles;
    const QString failures = backupSelection(state, s, QDate::currentDate(), log);
    if (!failures.isEmpty()) {
      session.fail(QStringLiteral("备份系统数据完成！但有错误！！！\r\n\r\n") + failures);
      return 1;
    }
    session.say(QStringLiteral("备份系统数据完成！"));
    return 0;
  }
  RestoreChoice c;
  if (groups.contains(QStringLiteral("students"))) c.students = point;
  if (groups.contains(QStringLiteral("teachers"))) c.staff = point;
  if (groups.contains(QStringLiteral("managers"))) c.managers = point;
  if (groups.contains(QStringLiteral("others"))) {
    c.others = point;
    c.otherTables = otherTables();
  }
  if (groups.contains(QStringLiteral("wages"))) {
    c.wages = monthFolderText(parseDateText(point));
    c.wageFiles = wageFiles;
  }
  const RestoreOutcome outcome = restoreChoice(state, c, log);
  // A missing wage file ends the restore as abnormal and is reported instead of any other
  // failures.
  if (!outcome.missingWageFile.isEmpty()) {
    session.fail(QStringLiteral("还原数据操作非正常终止！\r\n\r\n找不到备份数据文件：\r\n") + outcome.missingWageFile);
    return 1;
  }
  if (!outcome.failures.isEmpty()) {
    session.fail(QStringLiteral("还原系统数据完成！但有错误！！！\r\n\r\n") + outcome.failures);
    return 1;
  }
  session.say(QStringLiteral("还原系统数据完成！"));
  return 0;
}

}  // namespace sa::maintenance
