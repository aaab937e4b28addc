/*
 * Holds the fixed lists that map the captions the import page shows to the column names they stand
 * for, one list for each kind of table, and recognises the fixed tables by name. Each list is
 * written as a flat run of alternating caption and column strings, which pairs splits into
 * FieldChoice entries. Score sheets and the class table add one entry for each named subject slot.
 */
#include "app/periphery/import_field_maps.h"

namespace sa::periphery {

namespace {

// Consumes the list two strings at a time, caption first and column second, keeping their order.
QVector<FieldChoice> pairs(std::initializer_list<const char*> captionsAndColumns) {
  QVector<FieldChoice> out;
  const auto* it = captionsAndColumns.begin();
  while (it != captionsAndColumns.end()) {
    const QString caption = QString::fromUtf8(*it++);
    const QString column = QString::fromUtf8(*it++);
    out.push_back({caption, column});
  }
  return out;
}

}  // namespace

// kind is written only when a name matches. On false it is left as the caller set it, which covers
// score sheets and any other unlisted name.
bool fixedTableKind(const QString& table, TableKind* kind) {
  static const QVector<QPair<QString, TableKind>> fixed = {
      {QStringLiteral("学籍表"), TableKind::Pupils},   {QStringLiteral("毕业表"), TableKind::Pupils},
      {QStringLiteral("转退表"), TableKind::Pupils},   {QStringLiteral("教员表"), TableKind::Staff},
      {QStringLiteral("调离表"), TableKind::Staff},    {QStringLiteral("退休表"), TableKind::Staff},
      {QStringLiteral("班级表"), TableKind::Classes}, {QStringLiteral("通讯录"), TableKind::AddressBook},
  };
  for (const auto& [name, k] : fixed) {
    if (name == table) {
      *kind = k;
      return true;
    }
  }
  return false;
}

QVector<FieldChoice> fieldMap(TableKind kind, const QStringList& subjects) {
  switch (kind) {
    case TableKind::Pupils:
      // A pupil's 籍贯 is `Residence` and the household registration
      // `NativePlace`, as the pupil register names them.
      return pairs({"库内编号", "ID",          "学籍主号", "StudentNumber", "学籍副号", "SN",
                    "识别码",   "PersonalCode", "姓名",     "name",          "性别",     "sex",
                    "民族",     "nationality",  "出生日期", "birthday",      "班级名称", "class",
                    "班级号",   "ClassID",      "年级号",   "GradeID",       "家庭住址", "HomeAddress",
                    "联系电话", "Telephone",    "父亲",     "NameOfParentA", "母亲",     "NameOfParentB",
                    "身份证号", "IDcardNo",     "班内职务", "Positon",       "籍贯",     "Residence",
                    "户口所在地", "NativePlace", "备用字段", "SpareField"});
    case TableKind::Staff:
      // The staff tables keep 籍贯 in `NativePlace` and the household
      // registration in `Residence`; `WorkingTime` is the start of working
      // life and `JoiningTime` the arrival at this school.
      return pairs({"库内编号",     "ID",          "姓名",     "Name",
                    "性别",         "Sex",         "民族",     "Nationality",
                    "出生日期",     "Birthday",    "最高学历", "HighestDegree",
                    "政治面貌",     "PoliticalSituation", "参加工作时间", "WorkingTime",
                    "调入本校时间", "JoiningTime", "职称",     "JobTitle",
                    "工作岗位",     "Office",      "身份证号", "IDNumber",
                    "手机号码",     "MobilePhoneNumber", "家庭住址", "HomeAddress",
                    "籍贯",         "NativePlace", "户口所在地", "Residence",
                    "备用字段",     "SpareField"});
    case TableKind::ScoreSheet: {
      QVector<FieldChoice> out =
          pairs({"库内编号", "ID", "识别码", "PersonalCode", "姓名", "name", "上次名次", "LastPlace", "身份证号",
                 "IDcardNo", "班级名称", "class", "班级编号", "ClassID", "年级编号", "GradeID", "考试编号",
                 "ExamCode", "备注", "OtherInfo"});
      // Slot n is subjects[n - 1], and the loop stops at 20 or at the end of the list. Blank slots
      // are skipped but keep their numbers. For example, {"语文", " ", "数学"} adds Subject1 and
      // Subject3.
      for (int n = 1; n <= 20 && n <= subjects.size(); ++n) {
        if (!subjects[n - 1].trimmed().isEmpty()) out.push_back({subjects[n - 1], QStringLiteral("Subject%1").arg(n)});
      }
      return out;
    }
    case TableKind::Classes: {
      QVector<FieldChoice> out = pairs({"班级", "Class", "班主任", "ClassTutor", "班级分类", "TypeOfClass", "班级编号",
                                        "ClassID", "年级编号", "GradeID", "备注", "SpareField"});
      for (int n = 1; n <= 20 && n <= subjects.size(); ++n) {
        // The class table keeps each subject's teacher, so the caption gains "老师" and the column a
        // trailing T. For example, slot 3 named 数学 becomes 数学老师 → Subject3T.
        if (!subjects[n - 1].trimmed().isEmpty())
          out.push_back({subjects[n - 1] + QStringLiteral("老师"), QStringLiteral("Subject%1T").arg(n)});
      }
      return out;
    }
    case TableKind::AddressBook:
      // The post is `Position`, the column the address-book listing reads.
      return pairs({"库内编号", "ID", "姓名", "Name", "职务", "Position", "办电", "OfficeTel", "家电", "HomeTel",
                    "小灵通", "XiaoLinTong", "手机", "Mobile", "虚拟网", "ShortTel", "工作单位", "WorkPlace",
                    "电子邮箱", "Email", "备注", "OtherInfo", "是否教育局人员", "Higher"});
  }
  // Reached only for a value outside the enum. The page then offers no database fields.
  return {};
}

}  // namespace sa::periphery
