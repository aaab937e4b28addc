// The installed schema and the demo school, loaded into the real server.
#include <QFile>
#include <vector>

#include "tests/support/test_database.h"

namespace sa::test {
namespace {

// Fixture adding catalogue-reading helpers to DatabaseTest. It creates no tables of its own, so
// every table the tests name must already be in the installed schema.
class Schema : public DatabaseTest {
 protected:
  // Returns the field names in the order the table defines them, so comparing two lists checks
  // both the names and their order. The name goes between backquotes, which lets the Chinese table
  // names pass as identifiers.
  QStringList columnsOf(const QString& table) {
    QStringList out;
    db::Result r = db.query("show columns from `" + table + "`");
    // An ASSERT cannot be used in a function that returns a value. A failed query therefore
    // records a failure here and yields an empty list, which the caller's comparison then reports
    // as well.
    EXPECT_TRUE(r) << db.lastError().toStdString();
    while (r.next()) out << r.value(QStringLiteral("Field"));
    return out;
  }
  // The table's character set is not a column of information_schema.tables. It is found by mapping
  // the table's collation through collation_character_set_applicability, and the lookup is limited
  // to the schema named didododederaz.
  QString charsetOf(const QString& table) {
    return scalar("select CCSA.character_set_name from information_schema.tables T join "
                  "information_schema.collation_character_set_applicability CCSA on "
                  "CCSA.collation_name = T.table_collation where T.table_schema='didododederaz' and T.table_name='" +
                  db.esc(table) + "'");
  }
  // The first field of every row.
  QStringList firstColumn(const QString& sql) {
    // Collects value(0) of each row in the order the server returns them, so a caller that
    // compares against a fixed list must give an order by.
    QStringList out;
    db::Result r = db.query(sql);
    EXPECT_TRUE(r) << sql.toStdString() << ": " << db.lastError().toStdString();
    while (r.next()) out << r.value(0);
    return out;
  }
  // ASSERT failures here return only from this void helper, not from the test, so the caller has
  // to check HasFatalFailure afterwards.
  void loadDemo() {
    // SA_SQL_DIR is a string-literal macro joined to "/demo.sql" at compile time, so the script is
    // found by a path fixed at build time.
    QFile f(QStringLiteral(SA_SQL_DIR "/demo.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is decoded as UTF-8 and handed over whole, so executeScript receives every
    // statement of the script in one text.
    ASSERT_TRUE(db.executeScript(QString::fromUtf8(f.readAll()))) << db.lastError().toStdString();
  }
};

// Checks presence and charset by name only: tables beyond this list do not fail this test.
TEST_F(Schema, HasEveryTableInGbkWithItsFixedRows) {
  // The table list is read once, before the loop, rather than once per name.
  const QStringList tables = db.tables();
  for (const char* name : {"users", "offices", "record", "operatinglist", "db_version", "ftpserver", "学籍表", "毕业表",
                           "转退表", "班级表", "毕业时间表", "教员表", "退休表", "调离表", "教员记号表", "登分表记录",
                           "到学籍表", "试场表", "总分统计法", "排序依据表", "最高分记录", "分析报表1", "成绩单信息",
                           "评语表", "backup"}) {
    // The names are char literals decoded with fromUtf8, so the Chinese ones match only while this
    // source file stays UTF-8.
    const QString t = QString::fromUtf8(name);
    // Names the table in any failure raised inside this iteration.
    SCOPED_TRACE(name);
    EXPECT_TRUE(tables.contains(t));
    // Each table must be gbk itself. A table created with another default charset fails here even
    // if its rows look right.
    EXPECT_EQ(charsetOf(t), QStringLiteral("gbk"));
  }
  // These fixed rows must exist exactly once. The counts come back as text, hence the comparison
  // with "1".
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from record where id=1")), QStringLiteral("1"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from db_version where id=1")), QStringLiteral("1"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from ftpserver where id=1")), QStringLiteral("1"));
  // 教员记号表 is checked by total count rather than by id, so a second row there would also fail.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 教员记号表")), QStringLiteral("1"));
  // The report cards read the school's settings from row 1.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 成绩单信息 where id=1")), QStringLiteral("1"));
}

// Runs over every installed table, not a fixed list, so a newly added table without a key is
// caught.
TEST_F(Schema, EveryTableHasAPrimaryKey) {
  const QStringList tables = db.tables();
  // Without this guard an empty table list would make the loop below pass with no checks at all.
  ASSERT_FALSE(tables.isEmpty());
  for (const QString& t : tables) {
    // Names the table in any failure raised inside this iteration.
    SCOPED_TRACE(t.toStdString());
    // A table has at most one PRIMARY KEY constraint, so "1" means present. The name is put inside
    // a quoted string, hence db.esc.
    EXPECT_EQ(scalar("select count(*) from information_schema.table_constraints where table_schema='didododederaz' "
                     "and constraint_type='PRIMARY KEY' and table_name='" +
                     db.esc(t) + "'"),
              QStringLiteral("1"));
  }
}

// insert ... select * maps columns by position. The linked tables therefore need the same names in
// the same order, which list equality checks.
TEST_F(Schema, TablesAPupilOrStaffMemberMovesBetweenHaveIdenticalColumns) {
  // The pupil list read here is the reference that both pupil tables are compared against.
  const QStringList pupils = columnsOf(QStringLiteral("学籍表"));
  // Asserting these columns first keeps two failed lookups, both empty lists, from passing the
  // equality checks below.
  ASSERT_TRUE(pupils.contains(QStringLiteral("PersonalCode")));
  ASSERT_TRUE(pupils.contains(QStringLiteral("Photo")));
  // 毕业表 and 转退表 must match 学籍表 column for column.
  EXPECT_EQ(columnsOf(QStringLiteral("毕业表")), pupils);
  EXPECT_EQ(columnsOf(QStringLiteral("转退表")), pupils);
  // The staff list is the reference for the two staff tables below.
  const QStringList staff = columnsOf(QStringLiteral("教员表"));
  // 退休表 must match 教员表 column for column.
  EXPECT_EQ(columnsOf(QStringLiteral("退休表")), staff);
  // 调离表 must match 教员表 column for column.
  EXPECT_EQ(columnsOf(QStringLiteral("调离表")), staff);

  // A whole-row copy keeps the row, its ID and its picture.
  exec(QStringLiteral("insert into 学籍表 (PersonalCode, name, class) values ('7', '林小雨', '初中1年级1班')"));
  // The picture goes through the blob placeholder. Its bytes hold a NUL, so the QByteArray is
  // given its length, 6; without it the data would stop at the NUL.
  ASSERT_TRUE(db.executeWithBlob(QStringLiteral("update 学籍表 set Photo=? where PersonalCode='7'"),
                                 QByteArray("\x89PNG\0\x1a", 6)));
  // select * copies the ID along with the other fields, which works only because the column orders
  // match.
  exec(QStringLiteral("insert into 毕业表 select * from 学籍表 where PersonalCode='7'"));
  // A count of 1 on the three-way join shows the copy kept the ID, the picture bytes and the name
  // together.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 毕业表 a join 学籍表 b on a.ID=b.ID and a.Photo=b.Photo "
                                  "and a.name=b.name")),
            QStringLiteral("1"));
}

// Loads the demo script, then checks its size and that one account of each level can log in.
TEST_F(Schema, DemoSchoolLoadsAndItsAccountsLogInOverTheGbkConnection) {
  // Loads the whole demo script before any check runs.
  loadDemo();
  // Stops here if loadDemo hit a fatal assertion, since that returned only from the helper.
  if (HasFatalFailure()) return;
  // The demo must hold more than 1000 pupils.
  EXPECT_GT(scalar(QStringLiteral("select count(*) from 学籍表")).toInt(), 1000);
  // The 36 is a count of distinct class names among those pupils.
  EXPECT_EQ(scalar(QStringLiteral("select count(distinct class) from 学籍表")), QStringLiteral("36"));
  // One account is checked per level string. Each iteration stops at its own ASSERT when a level
  // has no user.
  for (const char* level : {"1111", "1110", "1100", "1000"}) {
    // Names the level in any failure raised inside this iteration.
    SCOPED_TRACE(level);
    // limit 1 picks any one account of that level. Which one does not matter, as every demo
    // password is checked the same way.
    const QString user = scalar(QStringLiteral("select User from users where Level='%1' limit 1").arg(level));
    // An empty result means no account has this level, and the login check below would be
    // meaningless.
    ASSERT_FALSE(user.isEmpty());
    // Both %1 take the same escaped user name. The stored PassWord must equal SHA1 of the
    // upper-cased name, a colon and the upper-cased 123456, and the server computes it from the
    // text as it arrives over the connection.
    const QString statement = QStringLiteral(
        "select count(*) from users where User='%1' and PassWord=SHA1(CONCAT(UPPER('%1'),':',UPPER('123456')))");
    // esc runs before arg, so a quote in a user name cannot close the literal.
    EXPECT_EQ(scalar(statement.arg(db.esc(user))), QStringLiteral("1"));
  }
}

// The register row written when a sheet is created names only these columns.
// It must read as a new, empty sheet, open for score entry.
TEST_F(Schema, ANewScoreSheetRegisterRowReadsAsNewEmptyAndOpen) {
  // Names only these five columns, so every other field of the row comes from its column default.
  exec(
      QStringLiteral("INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID) VALUES "
                     "('2011年9月12日','1101期中考试','1101QiZhongKaoShi','','1')"));
  // Each expected value is a default. An empty string here means '' and not NULL.
  const struct {
    const char* column;
    const char* value;
  } expected[] = {
      {"BakOrNot", "no"}, {"OpenOrNot", "no"},  {"EmptyOrNot", "yes"}, {"Sequenced", "0"}, {"Analyzed", "0"},
      {"Two", "0"},       {"Operating", "yes"}, {"WritingLevel", ""},  {"BakTime", ""},
  };
  // The sheet name is unique in this table, so the query matches only the row just inserted.
  db::Result r = db.query(QStringLiteral("select * from 登分表记录 where TableName='1101期中考试'"));
  // Asserts exactly one row. A fresh result stands on its first row, so the values below are read
  // without next().
  ASSERT_TRUE(r && r.rowCount() == 1) << db.lastError().toStdString();
  for (const auto& e : expected) {
    // Names the column in any failure raised inside this iteration.
    SCOPED_TRACE(e.column);
    // NULL and '' differ here: WritingLevel, for example, must default to '' for the checks below.
    EXPECT_FALSE(r.isNull(QString::fromUtf8(e.column)));
    // Each default must read back as exactly the text listed above.
    EXPECT_EQ(r.value(QString::fromUtf8(e.column)), QString::fromUtf8(e.value));
  }
  // So the sheet is in the manage list, in the score-entry list and in the
  // full-mark window's list, and not yet among the sheets with rows.
  for (const char* filter : {"Two<>'1'", "Operating='yes' and Two<>'2'", "Two<>1"}) {
    // Names the filter in any failure raised inside this iteration.
    SCOPED_TRACE(filter);
    // Each filter must list the new sheet once and nothing else.
    EXPECT_EQ(
        firstColumn(QStringLiteral("select distinct `TableName` from 登分表记录 where ") + QString::fromUtf8(filter)),
        QStringList{QStringLiteral("1101期中考试")});
  }
  // EmptyOrNot='no' marks sheets that hold rows. The new sheet defaults to 'yes', so this list
  // stays empty.
  EXPECT_TRUE(firstColumn(QStringLiteral("select TableName from 登分表记录 where EmptyOrNot='no'")).isEmpty());
  // A NULL Two would drop out of every list above.
  EXPECT_FALSE(
      db.execute(QStringLiteral("INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,GradeID,Two) "
                                "VALUES ('2011年9月12日','1101月考','1101YueKao','1',NULL)")));
}

// Where the examination keeps one row per key, the server refuses a second
// one, so writers can rely on INSERT ... ON DUPLICATE KEY UPDATE.
TEST_F(Schema, ExaminationSettingsKeepOneRowPerKey) {
  // 1062 is the server's duplicate-entry error number. Checking it separates a refused duplicate
  // from a statement failing for another reason.
  constexpr unsigned kDuplicateKey = 1062;
  // A case inserts first, must see sameKey refused, adds the otherKeys rows, then upserts sameKey
  // and reads one value back.
  const struct {
    const char* what;
    const char* table;
    const char* first;
    const char* sameKey;                 // refused, then upserted
    // The number of rows varies per case. The total-rule case has two, one per differing key part
    // (ClassID, TotalField).
    std::vector<const char*> otherKeys;  // differ in one part of the key: accepted
    const char* update;                  // ON DUPLICATE KEY UPDATE clause
    // Reads the field the upsert clause changed in the row that holds the duplicated key.
    const char* readBack;                // the upserted value of the key's row
    const char* expected;
  } cases[] = {
      {"register, same display name",
       "登分表记录",
       "INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID) VALUES "
       "('2011年9月12日','1101期中考试','1101QiZhongKaoShi','','1')",
       "INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID) VALUES "
       "('2011年9月13日','1101期中考试','1101QiZhongKaoShiEr','重考','1')",
       {"INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID,Two) VALUES "
        "('2011年9月12日','1101期中考试A','1101QiZhongKaoShi_a','','1','1')"},
       "ExtraInfo=VALUES(ExtraInfo)",
       "select ExtraInfo from 登分表记录 where TableName='1101期中考试'",
       "重考"},
      {"register, same table name (homophones 期中, 期终)",
       "登分表记录",
       "INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID) VALUES "
       "('2011年9月12日','1101期中考试','1101QiZhongKaoShi','','1')",
       "INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID) VALUES "
       "('2011年9月12日','1101期终考试','1101QiZhongKaoShi','期终','1')",
       {"INSERT INTO `登分表记录` (Time,TableName,TableEnglishName,ExtraInfo,GradeID) VALUES "
        "('2011年9月12日','1101期末考试','1101QiMoKaoShi','','1')"},
       "ExtraInfo=VALUES(ExtraInfo)",
       "select ExtraInfo from 登分表记录 where TableEnglishName='1101QiZhongKaoShi'",
       "期终"},
      {"exam name of the other scores per grade",
       "到学籍表",
       "insert into 到学籍表 (TestName,GradeID) values ('1101期中考试','2')",
       "insert into 到学籍表 (TestName,GradeID) values ('1102期末考试','2')",
       {"insert into 到学籍表 (TestName,GradeID) values ('1101期中考试','3')"},
       "TestName=VALUES(TestName)",
       "select TestName from 到学籍表 where GradeID='2'",
       "1102期末考试"},
      {"total rule per total and class",
       "总分统计法",
       "insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) values "
       "('Total1','+Subject1+Subject2','总分=+语文+数学','2011年9月12日','1','1','初中1年级1班')",
       "insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) values "
       "('Total1','+Subject1+Subject2+Subject3','总分=+语文+数学+英语','2011年9月13日','1','1','初中1年级1班')",
       {"insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) values "
        "('Total1','+Subject1','总分=+语文','2011年9月12日','2','1','初中1年级2班')",
        "insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) values "
        "('Total2','+Subject1','语数=+语文','2011年9月12日','1','1','初中1年级1班')"},
       "ComputingMethod=VALUES(ComputingMethod)",
       "select ComputingMethod from 总分统计法 where TotalField='Total1' and Class='初中1年级1班'",
       "+Subject1+Subject2+Subject3"},
      {"ranking basis per grade and category",
       "排序依据表",
       "insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) values "
       "('理本','总分','Total1','3','0','')",
       "insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) values "
       "('理本','理综','Total2','3','0','')",
       {"insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) values "
        "('文本','总分','Total1','3','0','')",
        "insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) values "
        "('理本','总分','Total1','2','0','')"},
       "AccordingToA=VALUES(AccordingToA),AccordingToB=VALUES(AccordingToB)",
       "select AccordingToB from 排序依据表 where GradeID='3' and TypeOfClass='理本'",
       "Total2"},
      {"full marks per sheet and category",
       "最高分记录",
       "insert into 最高分记录 (TypeOfClass,TestName,Subject1,Total1,Class) values "
       "('理本','1101QiZhongKaoShi','150','150','|高中3年级1班')",
       "insert into 最高分记录 (TypeOfClass,TestName,Subject1,Total1,Class) values "
       "('理本','1101QiZhongKaoShi','120','120','|高中3年级1班')",
       {"insert into 最高分记录 (TypeOfClass,TestName,Subject1,Total1,Class) values "
        "('文本','1101QiZhongKaoShi','150','150','|高中3年级2班')",
        "insert into 最高分记录 (TypeOfClass,TestName,Subject1,Total1,Class) values "
        "('理本','1102QiMoKaoShi','150','150','|高中3年级1班')"},
       "Subject1=VALUES(Subject1)",
       "select Subject1 from 最高分记录 where TestName='1101QiZhongKaoShi' and TypeOfClass='理本'",
       "120"},
      {"report-card text per class",
       "成绩单信息",
       "insert into 成绩单信息(otherinfo,class,time) values('按时到校','初中1年级1班','2011-09-12 08:00:00')",
       "insert into 成绩单信息(otherinfo,class,print) values('按时到校，勤学好问','初中1年级1班','yes')",
       {"insert into 成绩单信息(otherinfo,class,time) values('按时到校','初中1年级2班','2011-09-12 08:00:00')"},
       "otherinfo=VALUES(otherinfo)",
       "select otherinfo from 成绩单信息 where class='初中1年级1班'",
       "按时到校，勤学好问"},
      {"backup copy registered once",
       "backup",
       "insert into didododederaz.backup (OtherTables,time) values ('2011年9月12日1101QiZhongKaoShi','2011年9月12日')",
       "insert into didododederaz.backup (OtherTables,time) values ('2011年9月12日1101QiZhongKaoShi','2011年9月13日')",
       {"insert into didododederaz.backup (OtherTables,time) values ('2011年9月12日班级表','2011年9月12日')"},
       "time=VALUES(time)",
       "select time from backup where OtherTables='2011年9月12日1101QiZhongKaoShi'",
       "2011年9月13日"},
  };
  // For example, the second register case shares only TableEnglishName with the first insert and
  // is refused, so that column is unique by itself, as TableName is by the first case.
  for (const auto& c : cases) {
    // Names the case in any failure raised inside this iteration.
    SCOPED_TRACE(c.what);
    // quoteName lets the Chinese table names, and backup, serve as identifiers in the statements
    // below.
    const QString table = db::quoteName(QString::fromUtf8(c.table));
    // The two register cases share a table, so each case empties its table before it starts.
    exec("delete from " + table);
    exec(QString::fromUtf8(c.first));
    // The same statement must fail on its own before the upsert shows that it can succeed.
    EXPECT_FALSE(db.execute(QString::fromUtf8(c.sameKey)));
    // Asserts the refusal came from the key and not from another error such as a bad column.
    EXPECT_EQ(db.lastErrno(), kDuplicateKey) << db.lastError().toStdString();
    // These rows differ from the first in one part of the key and must each be accepted.
    for (const char* other : c.otherKeys) exec(QString::fromUtf8(other));
    // The same insert with the update clause changes the existing row in place instead of adding
    // one.
    exec(QString::fromUtf8(c.sameKey) + " ON DUPLICATE KEY UPDATE " + QString::fromUtf8(c.update));
    // Rows are the first plus the otherKeys. For the total-rule case, 1 + 2 = 3, so the upsert
    // added none.
    EXPECT_EQ(scalar("select count(*) from " + table).toInt(), 1 + int(c.otherKeys.size()));
    // The read-back value must now be the one from the sameKey statement.
    EXPECT_EQ(scalar(QString::fromUtf8(c.readBack)), QString::fromUtf8(c.expected));
  }
}

// The examination windows add rows that name only some columns. On the
// strict session every one must be accepted and read back as expected.
TEST_F(Schema, RowsTheExaminationAddsWithFewColumnsGetTheirDefaults) {
  // Each case inserts one row that names only some columns, then reads one field back, often one
  // the insert never named.
  const struct {
    const char* insert;
    const char* readBack;
    const char* expected;
  } cases[] = {
      // A room added in "试场设置" is free unless said otherwise.
      {"insert into  试场表 (Classroom,Seat,ClassroomNo,UsedFor,UsedOrNot) values ('实验楼201','40','201','3','否')",
       "select Seat+0 from 试场表 where UsedOrNot='否' and UsedFor='3'", "40"},
      {"insert into 试场表 (Classroom,Seat) values ('实验楼202','30')",
       "select UsedOrNot from 试场表 where Classroom='实验楼202'", "否"},
      // Hidden boxes of unused subject slots are saved empty.
      {"insert into 最高分记录 (TypeOfClass,TestName,Subject1,Subject2,Subject3,Subject4,Subject5,Subject6,Subject7,"
       "Subject8,Subject9,Subject10,Subject11,Subject12,Subject13,Subject14,Subject15,Subject16,Total1,Total2,Total3,"
       "Total4,Total5,Total6,Total7,Total8,Total9,Total10,Class) values "
       "('无分类','1101QiZhongKaoShi','120','120','120',"
       "'100','','','','','','','','','','','','','460','','','','','','','','','','|初中1年级1班|初中1年级2班')",
       "select Subject5 from 最高分记录 where Class like '%初中1年级1班%' and TestName='1101QiZhongKaoShi'", ""},
      // A class text first saved by its tutor waits for the audit.
      {"insert into 成绩单信息(otherinfo,class,time) values('按时到校','初中1年级1班','2011-09-12 08:00:00')",
       "select print from 成绩单信息 where class='初中1年级1班'", "no"},
      {"insert into 成绩单信息(otherinfo,class,print) values('按时到校','初中1年级2班','yes')",
       "select gradeplace from 成绩单信息 where class='初中1年级2班'", "否"},
      // A new phrase has no sample, a new sample no phrase text.
      {"insert into 评语表 (ID,Type,Sort,Content) values "
       "(7,'中学评语库','分类1','------新评语词条的内容(最多100个字符或50个汉字)------')",
       "select Sample from 评语表 where ID=7", ""},
      {" insert into 评语表  (ID,Type,Sort,Content,Sample) values "
       "(8,'小学评语库','优等生评语范例','','你是一个勤奋的孩子。')",
       "select count(*) from 评语表 where Type='小学评语库' and Sort='优等生评语范例'", "1"},
      {"insert into 到学籍表 (TestName,GradeID) values ('1101期中考试','2')",
       "select TestName from 到学籍表 where GradeID='2'", "1101期中考试"},
      {"insert into 排序依据表 (TypeOfClass,AccordingToA,AccordingToB,GradeID,ClassID,OtherInfo) values "
       "('无分类','总分','Total1','1','0','')",
       "select AccordingToB from 排序依据表 where GradeID='1' and TypeOfClass='无分类'", "Total1"},
      {"insert into 总分统计法 (TotalField,ComputingMethod,Description,Time,ClassID,GradeID,Class) values "
       "('Total1','+Subject1+Subject2','总分=+语文+数学','2011年9月12日','1','1','初中1年级1班')",
       "select ComputingMethod from 总分统计法 where Class='初中1年级1班'", "+Subject1+Subject2"},
  };
  // Cases run in order on the same tables, and no case deletes rows between them.
  for (const auto& c : cases) {
    // Names the insert statement in any failure raised inside this iteration.
    SCOPED_TRACE(c.insert);
    // Every insert must be accepted by the strict session.
    exec(QString::fromUtf8(c.insert));
    // The read-back field must hold the value listed for this case.
    EXPECT_EQ(scalar(QString::fromUtf8(c.readBack)), QString::fromUtf8(c.expected));
  }
  // A seat count is a number: a mistyped one is refused, not stored as 0.
  EXPECT_FALSE(db.execute(QStringLiteral(
      "insert into  试场表 (Classroom,Seat,ClassroomNo,UsedFor,UsedOrNot) values ('实验楼203','四十','203','3','否')")));
}

// Each restore-point list of the maintenance window must show only the days
// on which its own group was backed up, which holds because a register row
// leaves the other groups' columns NULL.
TEST_F(Schema, BackupRegisterListsEachGroupOnlyItsOwnDays) {
  // Each register row names just one group column plus time. The wdb row names none of the four
  // groups.
  for (const char* insert : {
           "insert into didododederaz.backup (students,time) values ('2011年9月12日学籍表','2011年9月12日')",
           "insert into didododederaz.backup (students,time) values ('2011年9月12日毕业表','2011年9月12日')",
           "insert into didododederaz.backup (teachers,time) values ('2011年9月13日调离表','2011年9月13日')",
           "insert into didododederaz.backup (managers,time) values ('2011年9月14日users','2011年9月14日')",
           "insert into didododederaz.backup (OtherTables,time) values ('2011年9月15日班级表','2011年9月15日')",
           "insert into didododederaz.backup (OtherTables,time) values "
           "('2011年9月16日1101QiZhongKaoShi','2011年9月16日')",
           "insert into backup (wdb,time)  values ('2011_9','2011年9月17日')",
       })
    exec(QString::fromUtf8(insert));
  // The days are listed newest row first, following the order by id desc in the query below.
  const struct {
    const char* column;
    QStringList days;
  } lists[] = {
      {"students", {QStringLiteral("2011年9月12日")}},
      {"teachers", {QStringLiteral("2011年9月13日")}},
      {"managers", {QStringLiteral("2011年9月14日")}},
      {"OtherTables", {QStringLiteral("2011年9月16日"), QStringLiteral("2011年9月15日")}},
  };
  // Two students rows share one day and distinct collapses them. For OtherTables the two days come
  // back with the later-inserted row first.
  for (const auto& l : lists) {
    // Names the group column in any failure raised inside this iteration.
    SCOPED_TRACE(l.column);
    // The column name is spliced into the statement text below.
    const QString c = QString::fromUtf8(l.column);
    // A NULL column fails both tests, since is not null is false and <>'' is unknown, so the row
    // drops out. An '' default would pass is not null and list every day.
    EXPECT_EQ(firstColumn("select distinct `time` from backup  where " + c + " is not null or " + c +
                          " <>''  order by id desc "),
              l.days);
  }
  // The wdb column is listed the same way as the four groups.
  EXPECT_EQ(firstColumn(QStringLiteral("select distinct `wdb` from backup where wdb is not null or wdb <>''  order by "
                                       "id desc ")),
            QStringList{QStringLiteral("2011_9")});
  // Only the wdb row leaves all four group columns NULL, which shows that an unnamed group column
  // defaults to NULL.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from backup where students is null and teachers is null and "
                                  "managers is null and OtherTables is null")),
            QStringLiteral("1"));
}

// The analysis template: every statistic column by its exact name, the
// statistics as numbers (as text the row would be too large), and a copy
// that takes the statements the analysis writes and the views read.
TEST_F(Schema, AnalysisTemplateHasEveryStatisticColumnAndTakesTheAnalysisStatements) {
  // The expected columns are the 5 key columns, then the name columns, then the statistics.
  QStringList expected{QStringLiteral("ID"), QStringLiteral("class"), QStringLiteral("ClassID"),
                       QStringLiteral("GradeID"), QStringLiteral("TypeOfClass")};
  // 10 totals + 20 subjects + 15 SubjectT names = 45 name columns.
  QStringList names;
  for (int n = 1; n <= 10; ++n) names << QStringLiteral("Total%1").arg(n);
  for (int n = 1; n <= 20; ++n) names << QStringLiteral("Subject%1").arg(n);
  for (int n = 1; n <= 15; ++n) names << QStringLiteral("SubjectT%1").arg(n);
  // 19 stems, each suffixed by a subject or total number.
  const QStringList stems{"ExcellenceRate", "PassRate",       "Avg",       "Top",       "SNumber",
                          "90percent",      "80percent",      "70percent", "60percent", "50percent",
                          "40percent",      "under40percent", "Ninety",    "Eighty",    "Seventy",
                          "Sixty",          "Fifty",          "Forty",     "Thirty"};
  // Each statistic name is a stem followed by a number.
  QStringList statistics;
  // 20 subjects × 19 stems = 380 subject statistics.
  for (int n = 1; n <= 20; ++n)
    for (const QString& s : stems) statistics << s + QString::number(n);
  // 10 totals × 19 stems = 190 total statistics, prefixed Total, so 5 + 45 + 380 + 190 = 620.
  for (int n = 1; n <= 10; ++n)
    for (const QString& s : stems) statistics << QStringLiteral("Total") + s + QString::number(n);
  // Appends the name and statistic columns after the five key columns.
  expected << names << statistics;

  // The real column list of the template, in table order.
  QStringList actual = columnsOf(QStringLiteral("分析报表1"));
  // Without this guard first() below would act on an empty list.
  ASSERT_FALSE(actual.isEmpty());
  // ID must come first among the columns.
  EXPECT_EQ(actual.first(), QStringLiteral("ID"));
  // The 620 is the sum worked out from the lists above.
  EXPECT_EQ(actual.size(), 620);
  // Set differences name the exact wrong columns, where the size check alone would only show a
  // count.
  QStringList missing, extra;
  for (const QString& c : expected)
    if (!actual.contains(c)) missing << c;
  for (const QString& c : actual)
    if (!expected.contains(c)) extra << c;
  // Lists every expected column the template lacks.
  EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(',').toStdString();
  // Lists every template column not in the expected list.
  EXPECT_TRUE(extra.isEmpty()) << "extra: " << extra.join(',').toStdString();
  // Every one of the 570 statistic columns must be int, double or decimal.
  EXPECT_EQ(scalar("select count(*) from information_schema.columns where table_schema='didododederaz' and "
                   "table_name='分析报表1' and data_type in ('int','double','decimal') and column_name in ('" +
                   statistics.join(QStringLiteral("','")) + "')"),
            QString::number(statistics.size()));

  // Class rows, then a category row, in a copy that keeps the key.
  exec(QStringLiteral("create table analysis_1101QiZhongKaoShi like `分析报表1`"));
  // Two class rows are added to a copy made with create table like, which keeps the key.
  exec(QStringLiteral("insert into analysis_1101QiZhongKaoShi (class) values ('高中3年级1班'),('高中3年级2班')"));
  // The update has no where, so both class rows get these values.
  exec(QStringLiteral(
      "update analysis_1101QiZhongKaoShi set ClassID='1',GradeID='3',TypeOfClass='无分类',Subject3='英语'"));
  // The category row is added after that update, so its TypeOfClass stays unset.
  exec(QStringLiteral("insert into analysis_1101QiZhongKaoShi (class,GradeID) values ('无分类','3')"));
  // IDs 1, 2 and 3 show the copy kept the template's auto-increment key.
  EXPECT_EQ(firstColumn(QStringLiteral("select ID from analysis_1101QiZhongKaoShi order by ID")),
            (QStringList{"1", "2", "3"}));
  // The values are quoted text and must be stored as numbers. Columns such as 90percent3 need no
  // backquotes, since an identifier may start with a digit.
  exec(QStringLiteral(
      "update analysis_1101QiZhongKaoShi set ExcellenceRate3='66.66666666666667',PassRate3='100',Avg3='85.33333',"
      "Top3='98.5',SNumber3='3',90percent3='1',80percent3='2',70percent3='3',60percent3='3',50percent3='3',"
      "40percent3='3',under40percent3='0',Ninety3='0',Eighty3='0',Seventy3='0',Sixty3='0',Fifty3='0',Forty3='0',"
      "Thirty3='0'     where class='高中3年级1班'"));
  // Writes a few of the per-total statistics for the first class row.
  exec(
      QStringLiteral("update analysis_1101QiZhongKaoShi set TotalAvg1='410.5',TotalTop1='612.5',TotalNinety1='4',"
                     "Totalunder40percent1='0' where class='高中3年级1班'"));
  // This update touches only the category row.
  exec(QStringLiteral("update analysis_1101QiZhongKaoShi set Top3 = '99.5',Avg3='80.1' where Class='无分类'"));
  // The category row is excluded because its TypeOfClass is NULL, and the second class row because
  // its avg3 is NULL, which leaves the first class row.
  db::Result r =
      db.query(QStringLiteral("select * from analysis_1101QiZhongKaoShi where avg3>0 and "
                              "TypeOFClass='无分类' order by  ClassID desc"));
  // Stops if the query failed, naming the server's error.
  ASSERT_TRUE(r) << db.lastError().toStdString();
  ASSERT_EQ(r.rowCount(), 1);  // the category row is no class of its category
  // 66.66666666666667 coming back unchanged means the column keeps the full double value.
  EXPECT_EQ(r.value(QStringLiteral("ExcellenceRate3")), QStringLiteral("66.66666666666667"));
  // The decimal top score must read back unchanged.
  EXPECT_EQ(r.value(QStringLiteral("Top3")), QStringLiteral("98.5"));
  EXPECT_EQ(r.value(QStringLiteral("90percent3")), QStringLiteral("1"));
  // The total statistics must read back as stored as well.
  EXPECT_EQ(r.value(QStringLiteral("TotalTop1")), QStringLiteral("612.5"));
  EXPECT_EQ(r.value(QStringLiteral("TotalNinety1")), QStringLiteral("4"));
  // A statistic never written stays NULL rather than 0.
  EXPECT_TRUE(r.isNull(QStringLiteral("Avg1")));  // not computed
}

}  // namespace
}  // namespace sa::test
