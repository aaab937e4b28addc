#pragma once
// Report-card settings: the school's and each class's additional text with
// its audit state and layout (成绩单信息), the print subjects, whether the
// grade position is printed, the signatories' names kept per workstation in
// config.ini [Report], and the checks report-card printing makes first.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "app/core/app_state.h"
#include "app/exams/sheet_register.h"
#include "app/ui/prompt.h"

namespace sa::exams {

// config.ini [Report]: the names printed under the cards.
struct ReportNames {
  QString principal;  // 校长
  QString studies;    // 教务主任
  QString moral;      // 政教主任
};
ReportNames readReportNames(const QString& iniPath);

// One class's row of 成绩单信息.
struct ClassReport {
  bool exists = false;
  QString otherInfo;
  QString time;
  QString print;  // "yes" once audited
  QString type;   // 横向 / 纵向 / ""
  bool audited() const { return print == QLatin1String("yes"); }
};

struct PrintSubject {
  QString caption;  // 语文
  QString slot;     // Subject1
};

// The print subjects being chosen in the window, in the order chosen.
struct PrintSubjectChoice {
  QVector<PrintSubject> chosen;
  QStringList captions() const;
  QStringList slotNames() const;
};

// What report cards read from row 1 when printing.
struct PrintSettings {
  QVector<PrintSubject> subjects;  // empty: print all the school's subjects
  bool gradePlace = false;
};

// Where the audit controls apply: levels above 1100 audit, the rest write
// their own class's text.
bool isAuditLevel(const core::LoggedInUser& user);

// The two layouts of a card.
const QStringList& cardLayouts();  // 横向, 纵向

// Combined length (GBK bytes) from which the texts are too long for a card.
inline constexpr int kAdditionalTextBytes = 254;

// The hint label's texts that windows and tests share.
QString savedForAuditHint();  // 保存成功，请等待学校的审核。

class ReportCardService {
 public:
  ReportCardService(core::AppState& state, ui::Prompt& prompt) : state_(state), prompt_(prompt) {}

  // Every class of 班级表 in grade and class order; nullopt on failure.
  std::optional<QStringList> classNames();
  // The school's text (row 1). nullopt (with "读取成绩单信息表失败。") on failure.
  std::optional<QString> schoolText();
  // The class's row; a class without one gives exists=false. nullopt (with the
  // read failure message) when the read fails.
  std::optional<ClassReport> classReport(const QString& className);
  // The named subject slots 1..20 of a class, in slot order.
  QVector<PrintSubject> classSubjects(const QString& className);

  // Tutor mode's 保存修改: writes the names, then the tutor's own class text.
  // Returns the hint to show; `closeWindow` tells whether the window closes.
  QString saveAsTutor(const ReportNames& names, const QString& chosenClass, const QString& text, bool* closeWindow);

  // Audit mode's 审核. `schoolEditable` stores the school text first.
  // Returns the hint ("" when a message stopped it); `done` is true when the
  // audit was stored.
  QString audit(bool schoolEditable, const QString& schoolText, const QString& className, const QString& layout,
                bool passed, const QString& classText, bool* done);

  // 取消审核 after the question; "" when the user cancelled.
  QString cancelAllAudits();

  // True (after the message) when the two texts together are too long.
  bool warnIfTooLong(const QString& schoolText, const QString& classText);

  // 添加打印学科: appends to `choice` or refuses; returns the hint ("" when a
  // message refused it).
  QString addPrintSubject(PrintSubjectChoice& choice, const std::optional<PrintSubject>& subject);
  static bool maySavePrintSubjects(const PrintSubjectChoice& choice) { return choice.chosen.size() > 2; }
  QString savePrintSubjects(const PrintSubjectChoice& choice);
  // 段序: "是" or "否".
  QString setGradePlace(const QString& value);
  // 初 始 化: every pupil's moral grade, attendance counts and reward reset.
  QString initialiseMoralData();

  // The group "导入成绩到成绩单".
  QStringList gradeIds();
  NamePairs sheetsOfGrade(const QString& gradeId);
  std::optional<QVector<PrintSubject>> coursesOfGrade(const QString& gradeId);
  QStringList classNumbersOfSheet(const QString& table);

  // Row 1's print subjects and grade-position choice.
  std::optional<PrintSettings> printSettings();
  // The first reason the class's cards cannot be printed, or "" when they can.
  QString printRefusal(const QString& className);

 private:
  core::AppState& state_;
  ui::Prompt& prompt_;
};

}  // namespace sa::exams
