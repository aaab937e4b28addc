#include "app/exams/command_line.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "app/core/command_session.h"
#include "app/exams/analyse_command.h"
#include "app/exams/rank_command.h"

namespace sa::exams {

std::optional<int> runCommandLine(int argc, char** argv, settings::Settings (*ownSettings)()) {
  bool rank = false, analyse = false;
  for (int i = 1; i < argc; ++i) {
    rank = rank || std::strcmp(argv[i], "--rank") == 0;
    analyse = analyse || std::strcmp(argv[i], "--analyse") == 0;
  }
  if (!rank && !analyse) return std::nullopt;
  QCoreApplication app(argc, argv);
  QString user, rankSheetName;
  AnalyseRequest request;
  const QStringList args = QCoreApplication::arguments();
  for (int k = 1; k + 1 < args.size(); ++k) {
    if (args[k] == QLatin1String("--user")) user = args[k + 1];
    if (args[k] == QLatin1String("--rank")) rankSheetName = args[k + 1];
    if (args[k] == QLatin1String("--analyse")) request.sheet = args[k + 1];
    if (args[k] == QLatin1String("--excellent")) request.excellent = args[k + 1];
    if (args[k] == QLatin1String("--bands")) request.bands = args[k + 1];
  }
  core::AppState state;
  core::prepareCommandState(state, ownSettings());
  if (analyse) {
    if (rank) {
      std::fprintf(stderr, "%s\n", QStringLiteral("--rank 与 --analyse 不能同时使用。").toUtf8().constData());
      return 2;
    }
    request.user = user;
    return runAnalyseCommand(state, request, stdout, stderr);
  }
  return runRankCommand(state, user, rankSheetName);
}

}  // namespace sa::exams
