/*
 * Builds the pupil lists of the main window: the table each view reads, the class and
 * graduation-date lists for the choosers, and the roster statements. loadRoster() runs one
 * statement and stores every field's raw GBK bytes back to back in RosterData, with an end offset
 * per field and the field index of each roster column and each named column. cell(), row(), id(),
 * code() and rowOfId() find a field through those offsets and decode it only when asked; isBoy()
 * compares bytes without decoding. Titles, footers and status texts are built from the school name
 * and a RosterCounts.
 */
#include "app/students/roster_service.h"

#include "app/students/class_naming.h"
#include "common/gbk.h"

namespace sa::students {

QString viewText(PupilView view) {
  switch (view) {
    case PupilView::InSchool: return QStringLiteral("在校学生");
    case PupilView::Graduates: return QStringLiteral("毕业学生");
    case PupilView::Leavers: return QStringLiteral("离校学生");
  }
  // Reached only for a value outside the enum.
  return {};
}

QString pupilTable(PupilView view) {
  switch (view) {
    case PupilView::InSchool: return QStringLiteral("学籍表");
    case PupilView::Graduates: return QStringLiteral("毕业表");
    case PupilView::Leavers: return QStringLiteral("转退表");
  }
  return {};
}

// Only an exact "男" is a boy; empty or any other text counts as a girl.
bool isBoy(const QString& sex) { return sex == QStringLiteral("男"); }

NameList readNameList(db::Connection& db, const QString& sql) {
  NameList out;
  db::Result r = db.query(sql);
  if (!r) return out;
  out.ok = true;
  out.pupils.reserve(r.rowCount());
  const int id = r.columnIndex(QStringLiteral("ID"));
  const int code = r.columnIndex(QStringLiteral("PersonalCode"));
  const int name = r.columnIndex(QStringLiteral("name"));
  const int sex = r.columnIndex(QStringLiteral("sex"));
  // Every row is counted as a boy or a girl, so boys + girls equals the number of pupils.
  while (r.next()) {
    NameEntry e{r.value(id), r.value(code), r.value(name), r.value(sex)};
    (isBoy(e.sex) ? out.boys : out.girls) += 1;
    out.pupils.push_back(std::move(e));
  }
  return out;
}

QStringList ClassList::names() const {
  QStringList out;
  out.reserve(classes.size());
  for (const ClassEntry& c : classes) out << c.name;
  return out;
}

QString ClassList::tutorOf(const QString& className) const {
  for (const ClassEntry& c : classes)
    if (c.name == className) return c.tutor;
  return {};
}

// A failed query gives ok false and no classes; an empty table gives ok true and no classes, which
// open() tells apart.
ClassList readClasses(db::Connection& db) {
  ClassList out;
  db::Result r = db.query(QStringLiteral("select Class,ClassTutor from 班级表 ") + classOrderNumeric() +
                          QLatin1Char(';'));
  if (!r) return out;
  out.ok = true;
  out.classes.reserve(r.rowCount());
  const int cls = r.columnIndex(QStringLiteral("Class"));
  const int tutor = r.columnIndex(QStringLiteral("ClassTutor"));
  while (r.next()) out.classes.push_back({r.value(cls), r.value(tutor)});
  return out;
}

DateList readGraduationDates(db::Connection& db) {
  DateList out;
  // The table's hidden id keeps the order in which graduations were run.
  db::Result r = db.query(QStringLiteral("select * from 毕业时间表 order by id desc;"));
  // A failed read leaves ok false with no dates.
  if (!r) return out;
  out.ok = true;
  const int col = r.columnIndex(QStringLiteral("GraduationTime"));
  while (r.next()) out.dates << r.value(col);
  return out;
}

QString graduationYear(const QString& dateText) {
  // Stored texts were cut at six GBK bytes: four digits and the two bytes of 年.
  const int at = dateText.indexOf(QStringLiteral("年"));
  // "2011年7月1日" has 年 at index 4 and gives "2011年"; a text without 年 keeps its first six
  // characters.
  return at >= 0 ? dateText.left(at + 1) : dateText.left(6);
}

// The 序号 heading shows each pupil's PersonalCode rather than a running number.
const QVector<RosterColumn>& inSchoolRosterColumns() {
  static const QVector<RosterColumn> columns = {
      {QStringLiteral("序号"), QStringLiteral("PersonalCode")},
      {QStringLiteral("学号"), QStringLiteral("StudentNumber")},
      {QStringLiteral("姓名"), QStringLiteral("name")},
      {QStringLiteral("性别"), QStringLiteral("sex")},
      {QStringLiteral("民族"), QStringLiteral("nationality")},
      {QStringLiteral("家庭住址"), QStringLiteral("HomeAddress")},
      {QStringLiteral("班内职务"), QStringLiteral("Positon")},
      {QStringLiteral("出生日期"), QStringLiteral("birthday")},
      {QStringLiteral("入学日期"), QStringLiteral("EntranceDate")},
      {QStringLiteral("联系电话"), QStringLiteral("Telephone")},
  };
  return columns;
}

const QVector<RosterColumn>& leaverRosterColumns() {
  // The empty source makes this the numbering column: loadRoster() maps it to field -1, and cell()
  // returns "" for it.
  static const QVector<RosterColumn> columns = {
      {QString(), QString()},
      {QStringLiteral("学号"), QStringLiteral("StudentNumber")},
      {QStringLiteral("姓名"), QStringLiteral("name")},
      {QStringLiteral("性别"), QStringLiteral("sex")},
      {QStringLiteral("民族"), QStringLiteral("nationality")},
      {QStringLiteral("所在班级"), QStringLiteral("class")},
      {QStringLiteral("班内职务"), QStringLiteral("Positon")},
      {QStringLiteral("出生日期"), QStringLiteral("birthday")},
      {QStringLiteral("离校时间"), QStringLiteral("LeavingDate")},
      {QStringLiteral("联系电话"), QStringLiteral("Telephone")},
  };
  return columns;
}

// The roster shows ten columns; reading only those (not the photos and the
// sixty score columns) keeps a whole school on screen at once.
const QString& inSchoolRosterSelect() {
  static const QString s = QStringLiteral(
      "select ID,class,PersonalCode,StudentNumber,name,sex,nationality,birthday,EntranceDate,HomeAddress,Positon,"
      "Telephone from 学籍表 ");
  return s;
}

const QString& leaverRosterSelect() {
  static const QString s = QStringLiteral(
      "select ID,PersonalCode,StudentNumber,name,sex,nationality,birthday,LeavingDate,class,Positon,Telephone from ");
  return s;
}

// The class name is escaped before it goes inside the quotes.
QString classRosterSql(db::Connection& db, const QString& className) {
  return inSchoolRosterSelect() + QStringLiteral("where class='") + db.esc(className) + QStringLiteral("' ") +
         pupilNameOrder() + QLatin1Char(';');
}

// Pupils with an empty class are left out. Rows are ordered by class, then by name key, with ID
// breaking ties so that equal names keep a fixed order.
QString wholeSchoolRosterSql() {
  return inSchoolRosterSelect() + QStringLiteral("where class<>'' ") + classOrderText() + QLatin1Char(',') +
         pupilNameKey() + QStringLiteral(" asc,ID asc;");
}

QString graduatesRosterSql(db::Connection& db, const QString& date) {
  return leaverRosterSelect() + QStringLiteral("毕业表 where LeavingDate='") + db.esc(date) + QStringLiteral("' ") +
         pupilNameOrder() + QLatin1Char(';');
}

// Every row of 转退表, ordered by name.
QString leaversRosterSql() { return leaverRosterSelect() + QStringLiteral("转退表 ") + pupilNameOrder() + QLatin1Char(';'); }

namespace {

// 男 as the server sends it on the gbk connection.
const QByteArray& boyBytes() {
  // Encoded once and then reused by every isBoy() call on every row.
  static const QByteArray b = gbk::encode(QStringLiteral("男"));
  return b;
}

}  // namespace

// Field f of row r is entry r * fields_ + f, and it starts where the entry before it ends. With 3
// fields, row 1 field 2 is entry 5: its bytes run from ends_[4] to ends_[5]. A row or field out of
// range, including -1 for an unselected column, gives an empty view.
QByteArrayView RosterData::raw(int row, int field) const {
  if (row < 0 || row >= rowCount_ || field < 0 || field >= fields_) return {};
  const size_t at = size_t(row) * size_t(fields_) + size_t(field);
  const quint32 begin = at == 0 ? 0 : ends_[at - 1];
  return QByteArrayView(bytes_.constData() + begin, qsizetype(ends_[at] - begin));
}

QString RosterData::text(int row, int field) const {
  const QByteArrayView b = raw(row, field);
  // fromRawData hands the bytes to the decoder without copying them; an empty field decodes to a
  // null string.
  return b.isEmpty() ? QString() : gbk::decode(QByteArray::fromRawData(b.data(), b.size()));
}

QString RosterData::cell(int row, int column) const {
  // columnField_ maps a roster column to its field; -1 falls through to raw(), which returns an
  // empty view.
  return column >= 0 && column < columnCount() ? text(row, columnField_[size_t(column)]) : QString();
}

RosterRow RosterData::row(int row) const {
  RosterRow out;
  // Out of range rows come back with every member empty.
  if (row < 0 || row >= rowCount_) return out;
  out.id = text(row, idField_);
  out.code = text(row, codeField_);
  out.name = text(row, nameField_);
  out.sex = text(row, sexField_);
  out.className = text(row, classField_);
  out.leavingDate = text(row, leavingField_);
  out.cells.reserve(columnCount());
  for (int c = 0; c < columnCount(); ++c) out.cells << cell(row, c);
  return out;
}

// Compares the stored bytes with the GBK bytes of 男, so counting a whole school decodes nothing.
bool RosterData::isBoy(int row) const { return raw(row, sexField_) == boyBytes(); }

// The ID is encoded once and compared as bytes against each row in turn, so the first match wins;
// a statement without an ID column never matches.
int RosterData::rowOfId(const QString& id) const {
  if (idField_ < 0) return -1;
  const QByteArray wanted = gbk::encode(id);
  for (int i = 0; i < rowCount_; ++i)
    if (raw(i, idField_) == wanted) return i;
  return -1;
}

// A failed statement gives ok false, no rows and no counts.
RosterData loadRoster(db::Connection& db, const QString& sql, const QVector<RosterColumn>& columns) {
  RosterData out;
  db::Result r = db.query(sql);
  if (!r) return out;
  out.ok = true;
  out.fields_ = r.columnCount();
  out.columnField_.reserve(size_t(columns.size()));
  // The numbering column and any source the statement did not select both end up as -1.
  for (const RosterColumn& c : columns) out.columnField_.push_back(c.source.isEmpty() ? -1 : r.columnIndex(c.source));
  out.idField_ = r.columnIndex(QStringLiteral("ID"));
  out.codeField_ = r.columnIndex(QStringLiteral("PersonalCode"));
  out.nameField_ = r.columnIndex(QStringLiteral("name"));
  out.sexField_ = r.columnIndex(QStringLiteral("sex"));
  out.classField_ = r.columnIndex(QStringLiteral("class"));
  out.leavingField_ = r.columnIndex(QStringLiteral("LeavingDate"));
  // The fields are copied as sent: no decoding, no string per cell.
  const size_t rows = size_t(r.rowCount());
  out.ends_.reserve(rows * size_t(out.fields_));
  // Only a capacity guess of about 12 bytes per field; append() still grows the block when fields
  // are longer.
  out.bytes_.reserve(qsizetype(rows) * out.fields_ * 12);
  while (r.next()) {
    for (int f = 0; f < out.fields_; ++f) {
      out.bytes_.append(r.bytes(f));
      // Each end offset is taken after its field is appended, so the next field starts exactly
      // there.
      out.ends_.push_back(quint32(out.bytes_.size()));
    }
    // The row count grows before isBoy() is asked, because raw() refuses a row that is not below
    // rowCount_; asked earlier, every pupil would count as a girl.
    const int row = out.rowCount_++;
    (out.isBoy(row) ? out.boys : out.girls) += 1;
  }
  return out;
}

QString classRosterTitle(const QString& school, const QString& className) {
  return school + shortClassLabel(className) + QStringLiteral("学生花名册");
}

QString classRosterFooter(const QString& tutor, const RosterCounts& data) {
  // For example, tutor 张老师 with 40 pupils, 22 of them boys, gives "班主任：张老师 共40人(男22人,女18人)".
  return QStringLiteral("班主任：%1 共%2人(男%3人,女%4人)").arg(tutor, QString::number(data.count()), QString::number(data.boys), QString::number(data.girls));
}

QString wholeSchoolRosterTitle(const QString& school) { return school + QStringLiteral("全部学生学生花名册"); }

QString wholeSchoolRosterFooter(const RosterCounts& data) {
  return QStringLiteral("本校共有%1人 其中男生%2人 女生%3人").arg(data.count()).arg(data.boys).arg(data.girls);
}

QString graduatesRosterTitle(const QString& school, const QString& date) {
  return school + graduationYear(date) + QStringLiteral("毕业学生花名册");
}

QString graduatesRosterFooter(const RosterCounts& data) {
  return QStringLiteral("本年度毕业生%1人 其中男生%2人 女生%3人").arg(data.count()).arg(data.boys).arg(data.girls);
}

QString leaversRosterTitle(const QString& school) {
  return school + QStringLiteral("因转学、退学等原因离校的学生花名册");
}

QString leaversRosterFooter(const RosterCounts& data) {
  return QStringLiteral("本校因转学、退学等原因离校的共有%1人 其中男生%2人 女生%3人")
      .arg(data.count())
      .arg(data.boys)
      .arg(data.girls);
}

QString inSchoolRosterStatus() { return QStringLiteral("    当前状态：在校学生列表"); }

QString inSchoolRosterHint() {
  return QStringLiteral("  提示： 双击选择项可查看详细资料，右击选择项可弹出操作菜单,选中[登分表]打印班用登分表。");
}

QString graduatesRosterStatus() { return QStringLiteral("    当前状态：毕业学生列表"); }

QString leaversRosterStatus() { return QStringLiteral("    当前状态：转退学生列表"); }

}  // namespace sa::students
