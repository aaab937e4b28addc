#include "app/maintenance/backup_command.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>

#include "app/core/command_session.h"
#include "app/maintenance/day_backup_service.h"
#include "app/staff/wage_file.h"
#include "common/date_text.h"

namespace sa::maintenance {

namespace {

const QStringList kGroups = {QStringLiteral("students"), QStringLiteral("teachers"), QStringLiteral("managers"),
                             QStringLiteral("others"), QStringLiteral("wages")};

void usage(std::FILE* err) {
  std::fprintf(err, "%s\n",
               QStringLiteral("用法：schooladmin --user 用户名 --backup students,teachers,managers,others,wages\n"
                              "      schooladmin --user 用户名 --restore \"2026年12月12日\" students,teachers,...")
                   .toUtf8()
                   .constData());
}

}  // namespace

std::optional<int> runBackupCommandLine(int argc, char** argv, settings::Settings (*ownSettings)()) {
  bool backup = false, restore = false;
  for (int i = 1; i < argc; ++i) {
    backup = backup || std::strcmp(argv[i], "--backup") == 0;
    restore = restore || std::strcmp(argv[i], "--restore") == 0;
  }
  if (!backup && !restore) return std::nullopt;
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  BackupRequest request;
  request.restore = restore;
  QString groupList;
  for (int k = 1; k < args.size(); ++k) {
    if (args[k] == QLatin1String("--user") && k + 1 < args.size()) request.user = args[k + 1];
    if (args[k] == QLatin1String("--backup") && k + 1 < args.size()) groupList = args[k + 1];
    if (args[k] == QLatin1String("--restore") && k + 2 < args.size()) {
      request.point = args[k + 1];
      groupList = args[k + 2];
    }
  }
  if (backup && restore) {
    usage(stderr);
    return 2;
  }
  request.groups = groupList.split(QLatin1Char(','), Qt::SkipEmptyParts);
  core::AppState state;
  core::prepareCommandState(state, ownSettings());
  return runBackupCommand(state, request, stdout, stderr);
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
  const auto log = [&session](const QString& line) {
    if (!line.trimmed().isEmpty()) session.say(line);
  };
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
