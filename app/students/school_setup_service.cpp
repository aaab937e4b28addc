/*
 * Backs the school setup: reading the class list, the class categories kept in the config file,
 * and adding, retutoring, recategorising and deleting classes in 班级表. Each change checks its input
 * first, telling the user through the Prompt and returning early on the first problem, then checks
 * that the texts fit their columns, then writes. Category changes and class deletion write 班级表 and
 * 学籍表 inside one transaction, so the class and its pupils change together. Callers get the stored
 * values back, or nullopt or false after the user has been told.
 */
#include "app/students/school_setup_service.h"

#include "app/db/column_lengths.h"
#include "app/students/class_naming.h"
#include "app/ui/storable_text.h"
#include "common/ini_file.h"
#include "common/spaces.h"

namespace sa::students {
namespace {

const QString kCategorySection = QStringLiteral("班级分类");
const QString kInfoTitle = QStringLiteral("提示信息");
const QString kHintTitle = QStringLiteral("提示");

// A text made only of spaces counts as blank.
bool blank(const QString& text) { return removeSpaces(text).isEmpty(); }

// One default per category slot, used when the config file has no value for it.
const QStringList& defaultCategories() {
  static const QStringList d = {QStringLiteral("理本"), QStringLiteral("理专"), QStringLiteral("文本"),
                                QStringLiteral("文专"), QStringLiteral("艺术"), QStringLiteral("体育"),
                                QStringLiteral("其他"), QStringLiteral("其他1")};
  return d;
}

QString categoryKey(int slot) { return QStringLiteral("分类%1").arg(slot); }

}  // namespace

// The order clause is passed in verbatim; a failed query gives nullopt rather than an empty list.
std::optional<QStringList> readClassNames(db::Connection& db, const QString& order) {
  db::Result r = db.query(QStringLiteral("select Class from 班级表 ") + order + QLatin1Char(';'));
  if (!r) return std::nullopt;
  QStringList names;
  while (r.next()) names << r.value(QStringLiteral("Class"));
  return names;
}

std::optional<std::vector<ClassListRow>> readClassList(db::Connection& db) {
  db::Result r = db.query(QStringLiteral("select Class,ClassTutor,TypeOfClass from 班级表 ") + classOrderNumeric() +
                          QLatin1Char(';'));
  if (!r) return std::nullopt;
  std::vector<ClassListRow> rows;
  while (r.next())
    rows.push_back({r.value(QStringLiteral("Class")), r.value(QStringLiteral("ClassTutor")),
                    r.value(QStringLiteral("TypeOfClass"))});
  return rows;
}

// Slots are keys 分类1, 分类2, ... of section 班级分类; defaultCategories().at(i - 1) needs one default
// for each slot.
QStringList readCategorySlots(const QString& configIniPath) {
  const IniFile ini(configIniPath);
  QStringList values;
  for (int i = 1; i <= kCategorySlots; ++i)
    values << ini.read(kCategorySection, categoryKey(i), defaultCategories().at(i - 1));
  return values;
}

bool writeCategorySlots(const QString& configIniPath, const QStringList& values) {
  IniFile ini(configIniPath);
  bool ok = true;
  // write() is called before the && so that every slot is written even after one fails; the result
  // is false if any write failed. Missing values are written as "".
  for (int i = 1; i <= kCategorySlots; ++i) ok = ini.write(kCategorySection, categoryKey(i), values.value(i - 1)) && ok;
  return ok;
}

// The no-category choice always comes first; blank slots are left out and the others are trimmed.
QStringList categoryChoices(const QString& configIniPath) {
  QStringList choices{noCategoryChoice()};
  for (const QString& slot : readCategorySlots(configIniPath))
    if (!slot.trimmed().isEmpty()) choices << slot.trimmed();
  return choices;
}

// Maps the chooser's no-category entry to the value stored in the database; any other choice is
// stored as it is.
QString storedCategory(const QString& choice) { return choice == noCategoryChoice() ? noCategory() : choice; }

QString categoryNote() {
  return QStringLiteral(
      "分类设置只保存在配置文件中，若删除配置文件，重新启动本软件后配置文件将恢复默认值，为保证软件正常运行，请不要手动修改配置文件。");
}

// Checks run in order (class name, custom name, tutor, column lengths, duplicate), and the first
// failure tells the user and returns nullopt.
std::optional<ClassListRow> addClass(db::Connection& db, ui::Prompt& prompt, const NewClass& c) {
  if (!c.custom && blank(c.className)) {
    prompt.message(QStringLiteral("请选择或输入通用班级名称！"), kHintTitle);
    return std::nullopt;
  }
  if (c.custom && blank(c.customName)) {
    prompt.message(QStringLiteral("请输入自设的班级名称！"), kHintTitle);
    return std::nullopt;
  }
  if (blank(c.tutor)) {
    prompt.message(QStringLiteral("请输入班主任的姓名"));
    return std::nullopt;
  }

  ClassListRow row;
  QString gradeId, classId, kind;
  // A custom class takes the custom number as both grade and class ID.
  if (c.custom) {
    row.name = c.customName.trimmed();
    gradeId = classId = customClassNumber();
    kind = customClassCategory();
  } else {
    // For example, grade "高一 " and class "3班" give the name "高一3班".
    row.name = c.gradeName.trimmed() + c.className.trimmed();
    gradeId = gradeIdOf(c.gradeName.trimmed());
    classId = classIdOf(c.className.trimmed());
    kind = standardClassCategory();
  }
  row.tutor = c.tutor.trimmed();
  // An empty choice falls back to the no-category entry, which is then stored as noCategory().
  row.category = storedCategory(c.categoryChoice.trimmed().isEmpty() ? noCategoryChoice() : c.categoryChoice.trimmed());
  // The length table is keyed by lower-case column names.
  const QHash<QString, int> lengths = db::textColumnLengths(db, QStringLiteral("班级表"));
  if (!ui::checkStorable(prompt, {{QStringLiteral("班级名称"), row.name, lengths.value(QStringLiteral("class"))},
                                  {QStringLiteral("班主任"), row.tutor, lengths.value(QStringLiteral("classtutor"))},
                                  {QStringLiteral("班级分类"), row.category, lengths.value(QStringLiteral("typeofclass"))}}))
    return std::nullopt;

  // The name is checked against existing classes before inserting, so a duplicate is refused with
  // a message.
  db::Result dup =
      db.query(QStringLiteral("select count(*) as repetition from 班级表 where Class='%1'").arg(db.esc(row.name)));
  if (!dup) {
    prompt.message(QStringLiteral("添加班级数据失败！"), kInfoTitle, ui::Icon::Error);
    return std::nullopt;
  }
  if (dup.value(QStringLiteral("repetition")).toLongLong() > 0) {
    prompt.message(row.name + QStringLiteral("已经存在！"));
    return std::nullopt;
  }

  // The numbers are quoted like every other value: a typed grade name without
  // digits gives an empty number, which unquoted would break the statement.
  const QString sql =
      QStringLiteral(
          "INSERT INTO `班级表` (class,ClassTutor,ClassCategories,TypeOfClass,ClassID,GradeID)VALUES ('%1', '%2', "
          "'%3', '%4','%5','%6');")
          .arg(db.esc(row.name), db.esc(row.tutor), db.esc(kind), db.esc(row.category), db.esc(classId),
               db.esc(gradeId));
  if (!db.execute(sql)) {
    prompt.message(QStringLiteral("添加班级数据失败！"), kInfoTitle, ui::Icon::Error);
    return std::nullopt;
  }
  return row;
}

bool changeTutor(db::Connection& db, ui::Prompt& prompt, const QString& className, const QString& tutor) {
  if (blank(tutor)) {
    prompt.message(QStringLiteral("请输入班主任的姓名"));
    return false;
  }
  if (!ui::checkStorable(prompt, {{QStringLiteral("班主任"), tutor.trimmed(),
                                   db::textColumnLengths(db, QStringLiteral("班级表")).value(QStringLiteral("classtutor"))}}))
    return false;
  // The class name is matched as given, without trimming; only the tutor is trimmed.
  const QString sql = QStringLiteral("update 班级表 set ClassTutor = '%1' where Class='%2';")
                          .arg(db.esc(tutor.trimmed()), db.esc(className));
  // The class itself must have been matched: one deleted meanwhile is not changed.
  if (!db.execute(sql) || db.affectedRows() != 1) {
    prompt.message(QStringLiteral("修改记录失败！"), kInfoTitle, ui::Icon::Error);
    return false;
  }
  return true;
}

std::optional<QString> changeCategory(db::Connection& db, ui::Prompt& prompt, const QString& className,
                                      const QString& choice) {
  // A choice of only spaces counts as none.
  if (choice.trimmed().isEmpty()) {
    prompt.message(QStringLiteral("请选择班级分类"));
    return std::nullopt;
  }
  const QString category = storedCategory(choice.trimmed());
  if (!ui::checkStorable(prompt, {{QStringLiteral("班级分类"), category,
                                   db::textColumnLengths(db, QStringLiteral("班级表")).value(QStringLiteral("typeofclass"))}}))
    return std::nullopt;
  // The pupils carry their class's category; both change or neither does.
  db::Transaction tx(db);
  // The && chain stops at the first failing step, so commit() is reached only when all steps
  // succeeded. The pupils' update has no row count check, so a class with no pupils still changes.
  const bool ok =
      tx.started() &&
      db.execute(QStringLiteral("update 班级表 set TypeOfClass = '%1' where Class='%2';")
                     .arg(db.esc(category), db.esc(className))) &&
      db.affectedRows() == 1 &&
      db.execute(QStringLiteral("update 学籍表 set TypeOfClass = '%1' where Class='%2';")
                     .arg(db.esc(category), db.esc(className))) &&
      tx.commit();
  if (!ok) {
    prompt.message(QStringLiteral("修改记录失败！"), kInfoTitle, ui::Icon::Error);
    return std::nullopt;
  }
  return category;
}

// The user must confirm before anything is deleted; cancelling returns false without a message.
bool deleteClass(db::Connection& db, ui::Prompt& prompt, const QString& className) {
  if (className.isEmpty()) {
    prompt.message(noClassSelectedForDelete());
    return false;
  }
  if (!prompt.askOkCancel(QStringLiteral("您确定要删除%1的全部学生资料吗？").arg(className), QStringLiteral("询问"),
                          ui::Icon::Question))
    return false;
  // A class must never vanish while its pupils stay behind under its name.
  db::Transaction tx(db);
  // The class row goes first, then its pupils; no row count is checked, so a class already gone
  // still returns true.
  const bool ok = tx.started() &&
                  db.execute(QStringLiteral("delete from 班级表 where Class='%1';").arg(db.esc(className))) &&
                  db.execute(QStringLiteral("delete from 学籍表 where class='%1';").arg(db.esc(className))) &&
                  tx.commit();
  if (!ok) {
    prompt.message(QStringLiteral("删除%1失败！班级和学生资料都没有改变。").arg(className), kInfoTitle,
                   ui::Icon::Error);
    return false;
  }
  return true;
}

// Texts for the setup window's prompts.
QString noClassSelectedForTutor() { return QStringLiteral("  请选择要修改班主任姓名的班级！  "); }
QString noClassSelectedForCategory() { return QStringLiteral("  请选择要修改班级分类的班级！  "); }
QString noClassSelectedForDelete() { return QStringLiteral("请在列表中选择要删除的班级"); }
QString customClassWarning() { return QStringLiteral("如果没有特殊的班级，请不要设置自定义班级"); }
QString customClassWarningTitle() { return QStringLiteral("特别提示"); }

}  // namespace sa::students
