/*
 * Validates, inserts and updates one pupil row of 学籍表, and serves the entry window's value lists
 * and single-pupil reads. Both save paths run the same gate: a name, a class found in 班级表 with its
 * ClassID, GradeID and TypeOfClass, then the typed texts checked against column lengths. Only
 * these refusals stop a save; ID-card and number problems become warning text appended to the
 * success message. An add takes a new PersonalCode under the grade lock, an update must match
 * exactly one row by code and ID. Each then calls the caller's callback before the pending photo
 * is written by row ID.
 */
#include "app/students/student_entry_service.h"

#include "app/db/column_lengths.h"
#include "app/students/personal_code_service.h"
#include "app/students/roster_service.h"
#include "app/ui/storable_text.h"

#include <optional>

namespace sa::students {

namespace {

// Splits on bare commas with no trimming, so the joined lists below must not contain spaces after
// commas.
QStringList splitList(const char* joined) { return QString::fromUtf8(joined).split(QLatin1Char(',')); }

// The twenty form fields from StudentNumber to TelephoneOfParentB, in the
// column order of the insert.
QStringList formValues(const PupilRecord& r) {
  return {r.studentNumber,      r.name,           r.sex,           r.nationality,        r.birthday,
          r.entranceDate,       QString(),        r.position,      r.homeAddress,        r.telephone,
          r.residence,          r.nativePlace,    r.parentA,       r.nameOfParentA,      r.workPlaceOfParentA,
          r.telephoneOfParentA, r.parentB,        r.nameOfParentB, r.workPlaceOfParentB, r.telephoneOfParentB};
}

// The two flags separate a failed query (ok false) from a class that simply has no row (ok true,
// found false), so requireClass can show different messages.
struct ClassNumbers {
  bool ok = false;
  bool found = false;
  QString classId, gradeId, typeOfClass;
};

// Looks the class up by its displayed name and copies the three numbers the pupil row stores
// alongside the class text.
ClassNumbers readClassNumbers(db::Connection& db, const QString& className) {
  ClassNumbers out;
  db::Result r = db.query(QStringLiteral("select ClassID,GradeID,TypeOfClass from 班级表 where Class='") +
                          db.esc(className) + QStringLiteral("';"));
  if (!r) return out;
  out.ok = true;
  // A query that ran but matched nothing leaves found false and the three ids empty.
  if (r.rowCount() == 0) return out;
  out.found = true;
  out.classId = r.value(QStringLiteral("ClassID"));
  out.gradeId = r.value(QStringLiteral("GradeID"));
  out.typeOfClass = r.value(QStringLiteral("TypeOfClass"));
  return out;
}

// The class must exist before a pupil can be written into it; without this a
// row with no class (or a vanished one) would be stored.
bool requireClass(ui::Prompt& prompt, const QString& className, const ClassNumbers& numbers) {
  // Checked in this order: blank class name, failed lookup, unknown class; the first that applies
  // decides the message.
  if (className.trimmed().isEmpty()) {
    prompt.message(QStringLiteral("请先选择学生所在的班级！"), QStringLiteral("提示"));
    return false;
  }
  if (!numbers.ok) {
    prompt.message(QStringLiteral("读取班级表失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  if (!numbers.found) {
    prompt.message(QStringLiteral("班级表中没有") + className + QStringLiteral("！请先进行校务设置！"),
                   QStringLiteral("提示"));
    return false;
  }
  return true;
}

// Returns true, after prompting, when the name is blank or only spaces.
bool nameMissing(ui::Prompt& prompt, const PupilRecord& record) {
  if (!record.name.trimmed().isEmpty()) return false;
  prompt.message(QStringLiteral("    请输入学生的姓名！    "), QStringLiteral("提示"));
  return true;
}

// Writes the pending photo to the row and drops it; the text for the message.
QString writePhoto(db::Connection& db, const QString& id, PendingPhoto& photo) {
  // With no pending photo the stored Photo column is left untouched and nothing is added to the
  // message.
  if (!photo.pending) return {};
  const QString where = QStringLiteral(" where ID='") + db.esc(id) + QStringLiteral("';");
  // Empty bytes clear the column to NULL; otherwise the bytes go in as a bound blob parameter, not
  // spliced into the SQL text.
  const bool ok = photo.bytes.isEmpty()
                      ? db.execute(QStringLiteral("update 学籍表 set Photo=NULL") + where)
                      : db.executeWithBlob(QStringLiteral("update 学籍表 set Photo=?") + where, photo.bytes);
  // The photo is dropped whether or not the write succeeded, so a failed write is not retried on
  // the next save.
  photo.drop();
  // The leading line break lets the caller append this text directly after any warnings.
  return ok ? QStringLiteral("\r\n保存照片数据成功！") : QStringLiteral("\r\n保存照片数据失败！！");
}

// The stored record keeps the name and identity number without stray spaces.
PupilRecord tidied(const PupilRecord& record) {
  // Only these three fields are trimmed; every other field is stored exactly as typed.
  PupilRecord r = record;
  r.name = r.name.trimmed();
  r.idCardNo = r.idCardNo.trimmed();
  r.studentNumber = r.studentNumber.trimmed();
  return r;
}

struct Inserted {
  QString code;
  QString id;
};

// Takes the grade's next code and inserts the pupil with it. The highest code
// is read and the row inserted under the grade's lock, in one transaction, so
// two workstations adding to one grade never hand out one code twice; the lock
// is given back as soon as the row is committed.
std::optional<Inserted> insertWithNewCode(db::Connection& db, const QString& className, const ClassNumbers& numbers,
                                          const PupilRecord& r) {
  // The lock is taken before the transaction opens, so the highest-code read below already happens
  // while it is held; failing to get it refuses the insert.
  const GradeCodeLock lock(db, numbers.gradeId);
  if (!lock.held()) return std::nullopt;
  db::Transaction tx(db);
  if (!tx.started()) return std::nullopt;
  const HighestCode highest = highestCodeOfGrade(db, numbers.gradeId);
  if (!highest.ok) return std::nullopt;
  // Each early return above yields nullopt, which addPupil reports as a failed save.
  const QString code = nextCodeText(highest.value);

  QString sql = QStringLiteral(
      "insert into 学籍表(StudentNumber,name,sex,nationality,birthday,EntranceDate,class,Positon,HomeAddress,Telephone,"
      "Residence,NativePlace,ParentA,NameOfParentA,WorkPlaceOfParentA,TelephoneOfParentA,ParentB,NameOfParentB,"
      "WorkPlaceOfParentB,TelephoneOfParentB,CommentOfThisTerm,GeneralComment,");
  // These twenty plus the next twenty columns receive the forty nulls in the value list.
  for (int i = 1; i <= 20; ++i) sql += QStringLiteral("MidTerm%1,").arg(i);
  for (int i = 1; i <= 20; ++i) sql += QStringLiteral("TermEnd%1,").arg(i);
  sql += QStringLiteral("LeavingDate,LeavingCause,ClassID,GradeID,IDcardNo,SN,TypeOfClass,PersonalCode) values (");
  QStringList values;
  QStringList form = formValues(r);
  // Fills the class placeholder; the column list and value list both have 70 entries, and adding a
  // column means adding a value at the same position.
  form[6] = className;
  for (const QString& v : form) values << db.quoted(v);
  values << db.quoted(r.comment) << db.quoted(r.generalComment);
  // New pupils start with no mid-term or term-end results.
  for (int i = 0; i < 40; ++i) values << QStringLiteral("null");
  // LeavingDate and LeavingCause start as '-'; the last eight values follow the last eight column
  // names one for one.
  values << QStringLiteral("'-'") << QStringLiteral("'-'") << db.quoted(numbers.classId)
         << db.quoted(numbers.gradeId) << db.quoted(r.idCardNo) << db.quoted(r.sn)
         << db.quoted(numbers.typeOfClass) << db.quoted(code);
  sql += values.join(QLatin1Char(',')) + QStringLiteral(");");
  if (!db.execute(sql)) return std::nullopt;
  // Read right after the insert on the same connection, before commit, so it is this row's ID.
  const QString id = QString::number(db.lastInsertId());
  if (!tx.commit()) return std::nullopt;
  return Inserted{code, id};
}

// The typed texts with the captions the window shows them under, limited to
// their columns' lengths in 学籍表.
QList<ui::TextField> typedFields(db::Connection& db, const PupilRecord& r) {
  const struct {
    const char* label;
    const char* column;
    const QString& text;
  } fields[] = {{"学籍主号", "StudentNumber", r.studentNumber},
                {"学籍副号", "SN", r.sn},
                {"身份证号码", "IDcardNo", r.idCardNo},
                {"姓名", "name", r.name},
                {"性别", "sex", r.sex},
                {"民族", "nationality", r.nationality},
                {"班内职务", "Positon", r.position},
                {"家庭住址", "HomeAddress", r.homeAddress},
                {"住宅电话", "Telephone", r.telephone},
                {"籍贯", "Residence", r.residence},
                {"户籍所在地", "NativePlace", r.nativePlace},
                {"第一位家长称呼", "ParentA", r.parentA},
                {"第一位家长姓名", "NameOfParentA", r.nameOfParentA},
                {"第一位家长工作单位", "WorkPlaceOfParentA", r.workPlaceOfParentA},
                {"第一位家长电话", "TelephoneOfParentA", r.telephoneOfParentA},
                {"第二位家长称呼", "ParentB", r.parentB},
                {"第二位家长姓名", "NameOfParentB", r.nameOfParentB},
                {"第二位家长工作单位", "WorkPlaceOfParentB", r.workPlaceOfParentB},
                {"第二位家长电话", "TelephoneOfParentB", r.telephoneOfParentB},
                {"本学期评语", "CommentOfThisTerm", r.comment},
                {"综合评价", "GeneralComment", r.generalComment}};
  // Column names are looked up lowercased, matching the lowercase keys this call is queried for
  // here.
  const QHash<QString, int> lengths = db::textColumnLengths(db, QStringLiteral("学籍表"));
  QList<ui::TextField> out;
  for (const auto& f : fields)
    out.append({QString::fromUtf8(f.label), f.text, lengths.value(QString::fromLatin1(f.column).toLower())});
  return out;
}

// Prefix of both success messages; warnings follow the blank line.
const QString kSaved = QStringLiteral("保存学生信息成功！\r\n\r\n");

}  // namespace

// Each list is built once on first call and returned by reference.
const QStringList& sexChoices() {
  static const QStringList list = {QStringLiteral("男"), QStringLiteral("女")};
  return list;
}

const QStringList& nationalityChoices() {
  // Each comma-separated entry becomes one choice, in the order written.
  static const QStringList list = splitList(
      "汉族,回族,满族,苗族,藏族,壮族,傣族,彝族,瑶族,白族,佤族,侗族,黎族,畲族,京族,怒族,羌族,土族,水族,蒙古族,"
      "朝鲜族,景颇族,高山族,赫哲族,土家族,布依族,哈尼族,拉祜族,纳西族,傈僳族,独龙族,布朗族,基诺族,门巴族,德昂族,"
      "阿昌族,普米族,珞巴族,仡佬族,东乡族,撒拉族,保安族,毛南族,裕固族,锡伯族,仫佬族,维吾尔族,俄罗斯族,塔塔尔族,"
      "哈萨克族,塔吉克族,乌孜别克,达斡尔族,鄂温克族,鄂伦春族,少数民族");
  return list;
}

const QStringList& positionChoices() {
  static const QStringList list = splitList(
      "学生,班长,副班长,组长,副组长,学习委员,生活委员,语文课代表,数学课代表,英语课代表,自然课代表,音乐课代表,"
      "美术课代表,体育课代表,代数课代表,几何课代表,物理课代表,化学课代表,微机课代表,生物课代表,地理课代表,"
      "政治课代表,学生会主席");
  return list;
}

const QStringList& guardianChoices() {
  static const QStringList list =
      splitList("父亲,母亲,爷爷,奶奶,姥爷,姥姥,叔叔,婶婶,舅舅,舅妈,哥哥,嫂子,姐姐,姐夫");
  return list;
}

// Pupils of the class sorted by name, with sex and code for the list.
NameList readClassPupils(db::Connection& db, const QString& className) {
  return readNameList(db, QStringLiteral("select name,sex,PersonalCode  from 学籍表 where class='") +
                              db.esc(className) + QStringLiteral("' order by name;"));
}

// The total is the sum: 20 boys and 18 girls give 38.
QString classCountLine(const QString& className, int boys, int girls) {
  return QStringLiteral("目前%1共有%2名学生  其中男生%3人  女生%4人").arg(className, QString::number(boys + girls), QString::number(boys), QString::number(girls));
}

// Matches on class, name and code together; ok stays false on a failed query or no match, and the
// other fields stay empty.
LoadedPupil readPupil(db::Connection& db, const QString& className, const QString& name, const QString& code) {
  LoadedPupil out;
  db::Result r = db.query(QStringLiteral("select * from 学籍表 where class='") + db.esc(className) +
                          QStringLiteral("' and  name='") + db.esc(name) + QStringLiteral("' and PersonalCode='") +
                          db.esc(code) + QStringLiteral("';"));
  if (!r || r.rowCount() == 0) return out;
  out.ok = true;
  // Every column is read by its exact stored name, including the spelling Positon.
  auto v = [&r](const char* column) { return r.value(QString::fromLatin1(column)); };
  out.id = v("ID");
  PupilRecord& p = out.record;
  p.studentNumber = v("StudentNumber");
  p.sn = v("SN");
  p.idCardNo = v("IDcardNo");
  p.name = v("name");
  p.sex = v("sex");
  p.nationality = v("nationality");
  p.birthday = v("birthday");
  p.entranceDate = v("EntranceDate");
  p.position = v("Positon");
  p.homeAddress = v("HomeAddress");
  p.telephone = v("Telephone");
  p.residence = v("Residence");
  p.nativePlace = v("NativePlace");
  p.parentA = v("ParentA");
  p.nameOfParentA = v("NameOfParentA");
  p.workPlaceOfParentA = v("WorkPlaceOfParentA");
  p.telephoneOfParentA = v("TelephoneOfParentA");
  p.parentB = v("ParentB");
  p.nameOfParentB = v("NameOfParentB");
  p.workPlaceOfParentB = v("WorkPlaceOfParentB");
  p.telephoneOfParentB = v("TelephoneOfParentB");
  p.comment = v("CommentOfThisTerm");
  p.generalComment = v("GeneralComment");
  // The photo is read as raw bytes alongside the text fields.
  out.photo = r.bytes(QStringLiteral("Photo"));
  return out;
}

// A lone "0" passes; "01" or "0123" gets the warning.
QString registryNumberWarning(const QString& text) {
  if (text.size() > 1 && text.startsWith(QLatin1Char('0'))) return QStringLiteral("学号的第一位数字不能为 0 ！  ");
  return {};
}

QString limitCommentLines(const QString& text, bool* cut) {
  // Lines are newlines plus one, so the loop chops single characters from the end until the
  // newline count is at most 13; for example fifteen lines lose the whole last line and the
  // newline before it.
  QString out = text;
  while (out.count(QLatin1Char('\n')) + 1 > kCommentLines) out.chop(1);
  // Comparing sizes works because chopping only ever shortens the text.
  if (cut) *cut = out.size() != text.size();
  return out;
}

QString commentLimitMessage() { return QStringLiteral("本学期评价最多输入14行内容！"); }

// A failed insert returns with status still Failed, shows an error, and leaves the photo pending.
SaveOutcome addPupil(db::Connection& db, ui::Prompt& prompt, const QString& className, const PupilRecord& input,
                     PendingPhoto& photo, const std::function<void(const SaveOutcome&)>& afterInsert) {
  SaveOutcome out;
  // The class is looked up before the name check, unlike updatePupil, so a missing name still
  // costs one query.
  const ClassNumbers numbers = readClassNumbers(db, className);
  if (nameMissing(prompt, input)) {
    out.status = SaveOutcome::Status::NameMissing;
    return out;
  }
  if (!requireClass(prompt, className, numbers)) {
    out.status = SaveOutcome::Status::NoClass;
    return out;
  }
  // Warnings and the insert use the trimmed copy, so " 1234" counts as four characters of ID card
  // number.
  const PupilRecord r = tidied(input);
  if (!ui::checkStorable(prompt, typedFields(db, r))) {
    out.status = SaveOutcome::Status::Refused;
    return out;
  }

  // The first warning has no leading line break, so a missing student number starts the warning
  // block directly.
  QString warnings;
  if (r.studentNumber.isEmpty()) warnings += QStringLiteral("请输入学生的学号！");
  if (r.idCardNo.isEmpty()) {
    warnings += QStringLiteral("\r\n请输入学生的身份证号码！");
  } else {
    // Length and duplication are both checked, so a short number that already exists gets two
    // warnings.
    if (r.idCardNo.size() != 18) warnings += QStringLiteral("\r\n您输错了身份证号码！！");
    db::Result same =
        db.query(QStringLiteral("select ID from 学籍表 where IDCardNo='") + db.esc(r.idCardNo) + QStringLiteral("';"));
    // Any existing row with this ID card number warns; the insert still goes ahead.
    if (same && same.rowCount() > 0) warnings += QStringLiteral("\r\n身份证号码雷同！");
  }

  const std::optional<Inserted> inserted = insertWithNewCode(db, className, numbers, r);
  if (!inserted) {
    prompt.message(QStringLiteral("保存学生信息失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return out;
  }
  out.status = SaveOutcome::Status::Saved;
  out.code = inserted->code;
  out.id = inserted->id;
  // The callback runs before the photo is written, so the window can refresh its list even if the
  // photo write then fails.
  if (afterInsert) afterInsert(out);
  // By the row's ID: the first pupils of two grades share the code 1.
  warnings += writePhoto(db, out.id, photo);
  out.warnings = warnings;
  prompt.message(kSaved + warnings, QString(), ui::Icon::Information);
  return out;
}

// Code and id come from the earlier readPupil and identify the row to change; both are echoed in
// the outcome even when the save is refused.
SaveOutcome updatePupil(db::Connection& db, ui::Prompt& prompt, const QString& className, const QString& code,
                        const QString& id, const PupilRecord& input, PendingPhoto& photo,
                        const std::function<void(const SaveOutcome&)>& afterUpdate) {
  SaveOutcome out;
  out.code = code;
  out.id = id;
  if (nameMissing(prompt, input)) {
    out.status = SaveOutcome::Status::NameMissing;
    return out;
  }
  // Read after the name check, so a missing name skips this query.
  const ClassNumbers numbers = readClassNumbers(db, className);
  if (!requireClass(prompt, className, numbers)) {
    out.status = SaveOutcome::Status::NoClass;
    return out;
  }
  const PupilRecord r = tidied(input);
  if (!ui::checkStorable(prompt, typedFields(db, r))) {
    out.status = SaveOutcome::Status::Refused;
    return out;
  }
  // Only the ID card is warned about here: no student-number or duplicate checks on update.
  QString warnings;
  if (r.idCardNo.isEmpty())
    warnings += QStringLiteral("\r\n请输入学生的身份证号码！");
  else if (r.idCardNo.size() != 18)
    warnings += QStringLiteral("\r\n您输错了身份证号码！");

  // Builds one column='value' pair with the value escaped.
  auto set = [&db](const char* column, const QString& value) {
    return QString::fromLatin1(column) + QStringLiteral("='") + db.esc(value) + QLatin1Char('\'');
  };
  // Rewrites every entry field plus the class numbers, so moving a pupil to another class updates
  // ClassID, GradeID and TypeOfClass too; PersonalCode is never changed.
  const QString sql =
      QStringLiteral("update 学籍表 set ") +
      QStringList{set("StudentNumber", r.studentNumber), set("name", r.name), set("sex", r.sex),
                  set("nationality", r.nationality), set("birthday", r.birthday),
                  set("EntranceDate", r.entranceDate), set("class", className), set("Positon", r.position),
                  set("HomeAddress", r.homeAddress), set("Telephone", r.telephone), set("Residence", r.residence),
                  set("NativePlace", r.nativePlace), set("ParentA", r.parentA), set("NameOfParentA", r.nameOfParentA),
                  set("WorkPlaceOfParentA", r.workPlaceOfParentA), set("TelephoneOfParentA", r.telephoneOfParentA),
                  set("ParentB", r.parentB), set("NameOfParentB", r.nameOfParentB),
                  set("WorkPlaceOfParentB", r.workPlaceOfParentB), set("TelephoneOfParentB", r.telephoneOfParentB),
                  set("CommentOfThisTerm", r.comment), set("GeneralComment", r.generalComment),
                  set("ClassID", numbers.classId)}
          .join(QLatin1Char(',')) +
      QStringLiteral(", ") + set("GradeID", numbers.gradeId) + QStringLiteral(" ,") + set("IDcardNo", r.idCardNo) +
      QLatin1Char(',') + set("TypeOfClass", numbers.typeOfClass) + QStringLiteral(" ,") + set("SN", r.sn) +
      QStringLiteral("  where PersonalCode='") + db.esc(code) + QStringLiteral("' and ID='") + db.esc(id) +
      QStringLiteral("';");
  // Exactly this row must have been matched: a pupil deleted or renumbered
  // meanwhile on another workstation is not "saved".
  if (!db.execute(sql) || db.affectedRows() != 1) {
    prompt.message(QStringLiteral("修改学生信息失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return out;
  }
  out.status = SaveOutcome::Status::Saved;
  // As in addPupil, the callback runs before the photo write.
  if (afterUpdate) afterUpdate(out);
  warnings += writePhoto(db, id, photo);
  out.warnings = warnings;
  prompt.message(kSaved + warnings, QString(), ui::Icon::Information);
  return out;
}

// Shown when the chosen class has no pupils to pick for modifying.
QString noPupilsToModifyText(const QString& className) {
  return QStringLiteral("目前%1没有学生资料！请选择其他班级修改资料！").arg(className);
}

}  // namespace sa::students
