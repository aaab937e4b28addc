/*
 * Registers the --rank and --analyse commands under one handler. runExamCommand builds the
 * analysis request from the options, prepares an AppState and then runs either the analysis or the
 * ranking.
 */
#include "app/exams/command_line.h"

#include <cstdio>

#include "app/exams/analyse_command.h"
#include "app/exams/rank_command.h"

namespace sa::exams {

namespace {

const QString kRank = QStringLiteral("--rank");
const QString kAnalyse = QStringLiteral("--analyse");

// Both commands share one handler: which of them runs, and whether both were
// named, is read from the whole command line.
int runExamCommand(const core::CommandInvocation& invocation) {
  const QString user = invocation.value(QStringLiteral("--user")).value_or(QString());
  AnalyseRequest request;
  request.sheet = invocation.value(kAnalyse).value_or(QString());
  // --excellent and --bands stay optional and are passed on as given.
  request.excellent = invocation.value(QStringLiteral("--excellent"));
  request.bands = invocation.value(QStringLiteral("--bands"));
  core::AppState state;
  invocation.prepare(state);
  // Checked whichever of the two names invoked the handler. Naming both exits with status 2 before
  // any work is done.
  if (invocation.names(kAnalyse)) {
    if (invocation.names(kRank)) {
      std::fprintf(invocation.err(), "%s\n", QStringLiteral("--rank 与 --analyse 不能同时使用。").toUtf8().constData());
      return 2;
    }
    request.user = user;
    return runAnalyseCommand(state, request, invocation.out(), invocation.err());
  }
  // Otherwise it ranks; the sheet name is the --rank value, or "" when none is given.
  return runRankCommand(state, user, invocation.value(kRank).value_or(QString()), invocation.out(), invocation.err());
}

}  // namespace

QString rankUsageLine() { return QStringLiteral("schooladmin --user 用户名 --rank \"登分表名称\""); }

QString analyseUsageLine() {
  return QStringLiteral(
      "schooladmin --user 用户名 --analyse \"登分表名称\" [--excellent 优秀百分比] [--bands K1,K2,K3,K4,K5,K6,K7]");
}

void registerExamCommands(core::CommandLineTable& table) {
  table.add(kRank, rankUsageLine(), &runExamCommand);
  table.add(kAnalyse, analyseUsageLine(), &runExamCommand);
}

}  // namespace sa::exams
