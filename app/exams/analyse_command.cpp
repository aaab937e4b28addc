#include "app/exams/analyse_command.h"

#include <QTextStream>

#include "app/core/config_ini.h"
#include "app/core/levels.h"
#include "app/core/login_service.h"
#include "app/core/startup_steps.h"
#include "app/exams/analysis_service.h"
#include "app/exams/analysis_settings.h"
#include "app/exams/ranking_service.h"
#include "app/ui/quiet_prompt.h"
#include "common/ini_file.h"

namespace sa::exams {

namespace {

void print(std::FILE* to, const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::fprintf(to, "%s\n", t.trimmed().toUtf8().constData());
  std::fflush(to);
}

QString readPassword() {
  if (qEnvironmentVariableIsSet("SCHOOLADMIN_PASSWORD")) return qEnvironmentVariable("SCHOOLADMIN_PASSWORD");
  QTextStream in(stdin);
  return in.readLine();
}

const QString kUsage = QStringLiteral(
    "用法：schooladmin --user 用户名 --analyse \"登分表名称\" [--excellent 优秀百分比] [--bands K1,K2,K3,K4,K5,K6,K7]");

}  // namespace

int runAnalyseCommand(core::AppState& state, const AnalyseRequest& request, std::FILE* out, std::FILE* err) {
  ui::QuietPrompt prompt(
      [out, err](const QString& text, ui::Icon icon) {
        print(icon == ui::Icon::Error || icon == ui::Icon::Exclamation ? err : out, text);
      },
      true);
  if (request.user.isEmpty() || request.sheet.isEmpty()) {
    print(err, kUsage);
    return 2;
  }
  // The settings as given, checked before anything else happens.
  AnalysisSettings settings = readAnalysisSettings(state.configIniPath());
  if (request.excellent) {
    if (!isExcellencePercent(request.excellent->trimmed())) {
      print(err, QStringLiteral("优秀分数必须是大于0、不超过100的数：%1").arg(*request.excellent));
      return 2;
    }
    settings.excellence = request.excellent->trimmed();
  }
  if (request.bands) {
    const QStringList parts = request.bands->split(QLatin1Char(','));
    bool good = parts.size() == kBandCount;
    for (int k = 0; good && k < kBandCount; ++k) {
      const auto n = bandSize(parts[k].trimmed());
      good = n.has_value();
      if (good) settings.bands[k] = *n;
    }
    if (!good) {
      print(err, QStringLiteral("分数段必须是七个1到99999的整数，用逗号分开：%1").arg(*request.bands));
      return 2;
    }
  }
  state.subjectCount = core::clampSubjectCount(IniFile(state.configIniPath()).read(QStringLiteral("Subjects"), QStringLiteral("Number"), QStringLiteral("10")));

  const QString password = readPassword();
  if (!core::connectToServer(state)) {
    print(err, QStringLiteral("连接服务器失败！"));
    return 3;
  }
  db::Connection& db = state.db;
  // The account may be logged in at a window meanwhile: it stays marked so.
  db::Result online = db.query(QStringLiteral("select Online from users where User=%1;").arg(db.quoted(request.user)));
  const bool wasOnline = online && online.atRow() && online.value(0) == QLatin1String("1");
  core::LoginService login(state, prompt);
  if (login.login(request.user, password) != core::LoginOutcome::LoggedIn) return 4;
  auto done = [&](int status) {
    if (!wasOnline) core::logout(state);
    return status;
  };
  if (!core::checkOperationLevel(state.user, QStringLiteral("分析报表统计"), prompt)) return done(5);
  const auto sheets = readSheetsWhere(db, QStringLiteral(" where TableName=%1 and Two<>'1'").arg(db.quoted(request.sheet)));
  if (!sheets) {
    print(err, QStringLiteral("读取登分表记录失败！"));
    return done(3);
  }
  if (sheets->isEmpty()) {
    print(err, QStringLiteral("找不到登分表《%1》。").arg(request.sheet));
    return done(6);
  }
  const SheetRow sheet = sheets->front();

  // Changed settings are kept, as the full-mark window keeps them, and every
  // analysis made with the old ones is due again.
  if (settings != readAnalysisSettings(state.configIniPath())) {
    if (!writeAnalysisSettings(state.configIniPath(), settings)) {
      print(err, QStringLiteral("不能写入%1。").arg(state.configIniPath()));
      return done(3);
    }
    if (!db.execute(QStringLiteral("update 登分表记录 set Analyzed='0';"))) {
      print(err, QStringLiteral("连接数据失败。"));
      return done(3);
    }
  }

  // Ranked first, as the rank command ranks.
  db::Result ranked = db.query(QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName=%1;").arg(db.quoted(sheet.table)));
  if (!ranked) {
    print(err, QStringLiteral("连接数据失败。"));
    return done(3);
  }
  if (!ranked.atRow() || ranked.value(0) != QLatin1String("1")) {
    const RankOutcome outcome = rankSheet(db, prompt, sheet, true);
    print(out, request.sheet + QStringLiteral("成绩排序"));
    if (outcome.candidatesLeftOut)
      for (const QString& group : outcome.unranked) print(err, QStringLiteral("%1：你没有设置排序依据").arg(group));
    for (const QString& line : outcome.lines) print(out, line);
    if (!outcome.ran || !outcome.allRanked || outcome.candidatesLeftOut) return done(1);
  }

  // The full marks must be there: the question that would open their window
  // cannot be answered here.
  const AnalysisReady ready = prepareAnalysis(state, prompt, sheet, [out](const QString& text) { print(out, text); });
  if (ready == AnalysisReady::OpenFullMarks) {
    print(err, QStringLiteral("请先在“科目总分设置”中设置每个分类的学科满分。"));
    return done(7);
  }
  if (ready != AnalysisReady::Ready) return done(1);
  print(out, QStringLiteral("%1成绩分析完成。").arg(request.sheet));
  return done(0);
}

}  // namespace sa::exams
