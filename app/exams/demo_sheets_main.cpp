// sa_demo_sheets: gives the demo school its examinations. Run by
// scripts/demo-setup.sh after the demo school is loaded:
//
//   sa_demo_sheets [--host H] [--port P] [--user U] [--password PW] [--database D]
//
// Classes without totals get 总分 and 语数英 with their rules, every grade and
// category without a ranking basis gets 总分, and three sheets are made from
// the pupils of 学籍表 with generated scores: 高一期中考试 and 高三第一次月考
// (ranked) and 初二期中考试 (A/B, both batches entered, not merged yet).
// Sheets that exist already are left as they are, so running it again changes
// nothing.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "app/db/connection.h"
#include "app/exams/exam_school_generator.h"

namespace {

using namespace sa;

// Subjects of the demo school that have no paper.
const QStringList kUnscored = {QStringLiteral("信息技术"), QStringLiteral("体育"), QStringLiteral("音乐"),
                               QStringLiteral("美术"), QStringLiteral("班会")};
// The demo's autumn term: the sheets are named 2401...
const QDate kDay(2024, 11, 8);

void say(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }
int fail(const QString& text) {
  std::fprintf(stderr, "sa_demo_sheets: %s\n", text.toUtf8().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Score sheets with scores for the demo school."));
  parser.addHelpOption();
  const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("MySQL server"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("port"), QStringLiteral("port"), QStringLiteral("3306"));
  const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("account"), QStringLiteral("user"), QStringLiteral("xiaowu"));
  const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("password"), QStringLiteral("password"),
                                    QStringLiteral("Xw2026demo"));
  const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("database"), QStringLiteral("name"),
                                    QStringLiteral("didododederaz"));
  parser.addOptions({host, port, user, password, database});
  parser.process(app);

  db::ConnectionParams params;
  params.host = parser.value(host);
  bool portOk = false;
  params.port = parser.value(port).toUInt(&portOk);
  if (!portOk || params.port == 0 || params.port > 65535) return fail(QStringLiteral("not a port: ") + parser.value(port));
  params.user = parser.value(user);
  params.password = parser.value(password);
  params.database = parser.value(database);
  db::Connection db;
  if (!db.open(params)) return fail(QStringLiteral("cannot connect: ") + db.lastError());

  db::Result pupils = db.query(QStringLiteral("select count(*) from 学籍表;"));
  if (!pupils) return fail(db.lastError());
  if (pupils.value(0) == QLatin1String("0")) return fail(QStringLiteral("the school has no pupils yet"));

  QString error;
  if (!exams::writeMissingTotalRules(db, kUnscored, {}, kDay, &error)) return fail(QStringLiteral("total rules: ") + error);

  struct Wanted {
    QString exam, level, pupils, remark;
    bool twoBatches;
    quint32 seed;
  };
  const QList<Wanted> sheets = {
      {QStringLiteral("高一期中考试"), QStringLiteral("1"), QStringLiteral("class like '高中1年级%'"), QStringLiteral("高一年级期中统考"), false, 101},
      {QStringLiteral("初二期中考试"), QStringLiteral("2"), QStringLiteral("class like '初中2年级%'"),
       QStringLiteral("答题卷一、二分开登分"), true, 202},
      {QStringLiteral("高三第一次月考"), QStringLiteral("3"), QStringLiteral("class like '高中3年级%'"), QStringLiteral("十月月考"), false, 303},
  };
  for (const Wanted& w : sheets) {
    const QString display = exams::termPrefix(kDay) + w.exam;
    db::Result known = db.query(QStringLiteral("select count(*) from 登分表记录 where TableName='%1';").arg(db.esc(display)));
    if (!known) return fail(db.lastError());
    if (known.value(0) != QLatin1String("0")) {
      say(QStringLiteral("%1: already there").arg(display));
      continue;
    }
    exams::ScoredSheetPlan plan;
    plan.examName = w.exam;
    plan.level = w.level;
    plan.remark = w.remark;
    plan.pupils = w.pupils;
    plan.twoBatches = w.twoBatches;
    plan.unscored = kUnscored;
    plan.seed = w.seed;
    const std::optional<exams::GeneratedSheet> made = exams::addScoredSheet(db, plan, kDay, &error);
    if (!made) return fail(display + QStringLiteral(": ") + error);
    say(QStringLiteral("%1 (%2): %3 candidates%4")
            .arg(made->names.display, made->names.table, QString::number(made->candidates),
                 made->twoBatches ? QStringLiteral(", parts A and B entered, not merged") : QStringLiteral(", totals and positions")));
  }
  return 0;
}
