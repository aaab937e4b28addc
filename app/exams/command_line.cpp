#include "app/exams/command_line.h"

#include <QCoreApplication>
#include <cstring>

#include "app/core/startup_steps.h"
#include "app/exams/rank_command.h"

namespace sa::exams {

std::optional<int> runCommandLine(int argc, char** argv, settings::Settings (*ownSettings)()) {
  bool rank = false;
  for (int i = 1; i < argc; ++i) rank = rank || std::strcmp(argv[i], "--rank") == 0;
  if (!rank) return std::nullopt;
  QCoreApplication app(argc, argv);
  QString user, sheet;
  const QStringList args = QCoreApplication::arguments();
  for (int k = 1; k + 1 < args.size(); ++k) {
    if (args[k] == QLatin1String("--user")) user = args[k + 1];
    if (args[k] == QLatin1String("--rank")) sheet = args[k + 1];
  }
  core::AppState state;
  state.appDir = QCoreApplication::applicationDirPath();
  core::takeSettings(state, ownSettings());
  state.serverAddress = core::resolveToIPv4(state.serverAddress);
  return runRankCommand(state, user, sheet);
}

}  // namespace sa::exams
