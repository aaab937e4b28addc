/*
 * Runs one sheet's score analysis from the command line and maps each outcome to an exit status: 2
 * for a bad request, 3 for a failed settings write or database call, 7 when full marks are
 * missing, 1 for other failures and 0 on success. Settings given on the command line are checked
 * before the session logs in. Once logged in, changed settings are saved, an unranked sheet is
 * ranked, and prepareAnalysis builds the analysis. The CommandSession carries the prompt, the
 * output and the selected sheet through every step.
 */
#include "app/exams/analyse_command.h"


#include "app/core/config_ini.h"
#include "app/core/levels.h"
#include "app/core/startup_steps.h"
#include "app/exams/analysis_service.h"
#include "app/exams/analysis_settings.h"
#include "app/exams/ranking_service.h"
#include "app/exams/command_line.h"
#include "app/exams/command_session.h"
#include "common/ini_file.h"

namespace sa::exams {

int runAnalyseCommand(core::AppState& state, const AnalyseRequest& request, std::FILE* out, std::FILE* err) {
  CommandSession session(state, out, err, true);
  // Both the user and the sheet are required; without either, only the usage line is printed.
  if (request.user.isEmpty() || request.sheet.isEmpty()) {
    session.fail(core::usageText({analyseUsageLine()}));
    return 2;
  }
  // The settings as given, checked before anything else happens.
  AnalysisSettings settings = readAnalysisSettings(state.configIniPath());
  if (request.excellent) {
    if (!isExcellencePercent(request.excellent->trimmed())) {
      session.fail(QStringLiteral("优秀分数必须是大于0、不超过100的数：%1").arg(*request.excellent));
      return 2;
    }
    settings.excellence = request.excellent->trimmed();
  }
  if (request.bands) {
    const QStringList parts = request.bands->split(QLatin1Char(','));
    // The list must have exactly kBandCount parts, and the first bad part stops the loop. The
    // command then returns 2, so partly updated bands are never written.
    bool good = parts.size() == kBandCount;
    for (int k = 0; good && k < kBandCount; ++k) {
      const auto n = bandSize(parts[k].trimmed());
      good = n.has_value();
      if (good) settings.bands[k] = *n;
    }
    if (!good) {
      session.fail(QStringLiteral("分数段必须是七个1到99999的整数，用逗号分开：%1").arg(*request.bands));
      return 2;
    }
  }
  // A missing Number key falls back to "10", and the value is clamped before the analysis relies
  // on it.
  state.subjectCount = core::clampSubjectCount(IniFile(state.configIniPath()).read(QStringLiteral("Subjects"), QStringLiteral("Number"), QStringLiteral("10")));

  // A nonzero status from begin (a failed login, level test or sheet lookup) is returned
  // unchanged.
  if (const int status = session.begin(request.user, request.sheet)) return status;
  db::Connection& db = state.db;
  const SheetRow sheet = session.sheet();

  // Changed settings are kept, as the full-mark window keeps them, and every
  // analysis made with the old ones is due again.
  if (settings != readAnalysisSettings(state.configIniPath())) {
    if (!writeAnalysisSettings(state.configIniPath(), settings)) {
      session.fail(QStringLiteral("不能写入%1。").arg(state.configIniPath()));
      return 3;
    }
    if (!db.execute(QStringLiteral("update 登分表记录 set Analyzed='0';"))) {
      session.fail(QStringLiteral("连接数据失败。"));
      return 3;
    }
  }

  // Ranked first, as the rank command ranks.
  db::Result ranked = db.query(QStringLiteral("select Sequenced from 登分表记录 where TableEnglishName=%1;").arg(db.quoted(sheet.table)));
  if (!ranked) {
    session.fail(QStringLiteral("连接数据失败。"));
    return 3;
  }
  // A missing row, or any Sequenced value other than "1", counts as unranked. A failed ranking
  // ends with status 1.
  if (!ranked.atRow() || ranked.value(0) != QLatin1String("1")) {
    if (!session.report(rankSheet(db, session.prompt(), sheet, true))) return 1;
  }

  // The full marks must be there: the question that would open their window
  // cannot be answered here.
  const AnalysisReady ready = prepareAnalysis(state, session.prompt(), sheet, [&session](const QString& text) { session.say(text); });
  // OpenFullMarks means the full-mark window would have to be opened, which a command cannot do.
  if (ready == AnalysisReady::OpenFullMarks) {
    session.fail(QStringLiteral("请先在“科目总分设置”中设置每个分类的学科满分。"));
    return 7;
  }
  if (ready != AnalysisReady::Ready) return 1;
  session.say(QStringLiteral("%1成绩分析完成。").arg(request.sheet));
  return 0;
}

}  // namespace sa::exams
