// A workstation ranking from its command line, as scheduled work does:
//   sa_rank_client DIR --user NAME --rank "<sheet display name>"
// The same command as the application's --rank, against the test server
// (the application itself always reaches port 3306). The password comes from
// SCHOOLADMIN_PASSWORD; the exit status is the command's.
#include <QCoreApplication>

#include "app/exams/rank_command.h"
#include "tests/support/command_capture.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 2) return 2;
  QString user, sheet;
  for (int k = 2; k + 1 < args.size(); ++k) {
    if (args[k] == QLatin1String("--user")) user = args[k + 1];
    if (args[k] == QLatin1String("--rank")) sheet = args[k + 1];
  }
  sa::core::AppState state;
  sa::test::prepareCommandTestState(state, args[1]);
  return sa::exams::runRankCommand(state, user, sheet);
}
