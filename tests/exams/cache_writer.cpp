// A teacher's program that dies at once: opens a score cache, enters a score
// for each ID given, and aborts without closing anything.
//   sa_cache_writer CACHE COLUMN SCORE ID...
#include <QCoreApplication>
#include <cstdlib>

#include "app/exams/score_cache.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 5) return 2;
  sa::exams::ScoreCache cache;
  if (cache.open(args[1]) != sa::exams::ScoreCache::Open::Opened) return 3;
  for (int i = 4; i < args.size(); ++i)
    if (!cache.enter(args[i], args[2], args[3])) return 4;
  std::abort();
}
