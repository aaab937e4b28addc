// Leaving, class change and resuming: each moves exactly the chosen pupil,
// even when others share the code (or still have "0"), and a move that fails
// or dies half-way leaves every table as it was.
#include <functional>
#include <thread>

#include "app/students/pupil_move_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/fault_injection.h"
#include "tests/support/test_database.h"

namespace sa::students {
namespace {

using test::FaultAction;
using test::FaultTrigger;
using test::PupilRow;
using test::Statement;

// Names of the three pupil tables: pupils in school, graduates, and pupils who left. The tests
// check that each pupil ID sits in exactly one of them.
const QString kInSchool = QStringLiteral("学籍表");
const QString kGraduates = QStringLiteral("毕业表");
const QString kLeavers = QStringLiteral("转退表");

// Moves run through state, a logged-in connection of their own, while the fixture's db connection
// reads the tables back. The school has grade 1 classes 1 and 2 and grade 2 class 1.
class PupilMove : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    school = std::make_unique<test::SchoolFixture>(db);
    // An assertion inside openAs only leaves the helper, so this check is what stops SetUp as
    // well.
    openAs(state);
    ASSERT_FALSE(HasFatalFailure());
    school->addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("普通"));
    school->addClass(QStringLiteral("初中1年级2班"), QStringLiteral("1"), QStringLiteral("2"), {}, QStringLiteral("实验"));
    school->addClass(QStringLiteral("初中2年级1班"), QStringLiteral("2"), QStringLiteral("1"), {}, QStringLiteral("普通"));
    seed();
  }

  // A logged-in teacher whose operations are logged.
  void openAs(core::AppState& s) {
    ASSERT_TRUE(s.db.open(test::serverParams(QStringLiteral("didododederaz")))) << s.db.lastError().toStdString();
    s.user.loggedIn = true;
    s.user.name = QStringLiteral("教务");
    s.user.levelText = QStringLiteral("1100");
    s.user.level = 1100;
    s.operationLogOn = true;
  }

  // Two pupils share code 5 across grades and with two graduates; four
  // pupils still have code "0", two of them former pupils. Grade 2's codes
  // are 9 and 10, so only a numeric maximum gives 11. Former pupils keep the
  // IDs they had in school.
  void seed() {
    // Empties the three pupil tables and the operation log. Every test and every loop case
    // reseeds, so each starts from the same rows.
    for (const QString& t : {kInSchool, kGraduates, kLeavers, QStringLiteral("operatinglist")})
      school->run(QStringLiteral("delete from ") + t);
    // A resumed former pupil (ID 901 and up) raised the counter; pupils in
    // school must not take the IDs the former pupils below still hold.
    school->run(QStringLiteral("alter table 学籍表 auto_increment=1"));
    // After the counter reset these six pupils get IDs 1 to 6, below the 901 to 904 held by the
    // former pupils.
    add(kInSchool, QStringLiteral("初中1年级1班"), QStringLiteral("甲"), QStringLiteral("5"));
    add(kInSchool, QStringLiteral("初中2年级1班"), QStringLiteral("乙"), QStringLiteral("5"));
    add(kInSchool, QStringLiteral("初中1年级1班"), QStringLiteral("丙"), QStringLiteral("0"));
    add(kInSchool, QStringLiteral("初中1年级2班"), QStringLiteral("丁"), QStringLiteral("0"));
    add(kInSchool, QStringLiteral("初中2年级1班"), QStringLiteral("戊"), QStringLiteral("9"));
    add(kInSchool, QStringLiteral("初中2年级1班"), QStringLiteral("己"), QStringLiteral("10"));
    add(kGraduates, QStringLiteral("初中3年级1班"), QStringLiteral("毕甲"), QStringLiteral("5"),
        {{"ID", "901"}, {"LeavingDate", "2012年7月1日"}, {"LeavingCause", "毕业"}, {"TypeOfClass", "理科"}});
    add(kGraduates, QStringLiteral("初中3年级1班"), QStringLiteral("毕乙"), QStringLiteral("5"),
        {{"ID", "902"}, {"LeavingDate", "2012年7月1日"}, {"LeavingCause", "毕业"}, {"TypeOfClass", "文科"}});
    add(kLeavers, QStringLiteral("初中1年级1班"), QStringLiteral("退甲"), QStringLiteral("0"),
        {{"ID", "903"}, {"LeavingDate", "2024年10月8日"}, {"LeavingCause", "转学"}});
    add(kLeavers, QStringLiteral("初中1年级2班"), QStringLiteral("退乙"), QStringLiteral("0"),
        {{"ID", "904"}, {"LeavingDate", "2024年11月8日"}, {"LeavingCause", "退学"}});
    // Seeding may have recorded prompts, and clearing them lets each test compare the full message
    // list.
    prompt.clear();
  }

  // Extra columns come as UTF-8 key/value pairs, such as the fixed IDs and leaving details of the
  // former pupils.
  void add(const QString& table, const QString& cls, const QString& name, const QString& code,
           std::initializer_list<std::pair<const char*, const char*>> more = {}) {
    QHash<QString, QString> columns;
    for (const auto& [k, v] : more) columns.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    school->addPupil(table, PupilRow(cls, name, QStringLiteral("男"), code, columns));
  }

  // The pupil as the main window would hand it over, from whichever table holds it.
  MovingPupil pupil(const QString& name) {
    const QString table = tableOf(name);
    db::Result r = db.query(QStringLiteral("select ID,PersonalCode,class from %1 where name='%2'").arg(table, name));
    EXPECT_TRUE(r && r.rowCount() == 1) << name.toStdString();
    if (!r || r.rowCount() != 1) return {};
    r.seek(0);
    return {r.value(0), r.value(1), name, r.value(2)};
  }

  // The one table that holds the pupil; "" when none or several do.
  QString tableOf(const QString& name) {
    QStringList found;
    for (const QString& t : {kInSchool, kGraduates, kLeavers})
      if (school->count(QStringLiteral("select count(*) from %1 where name='%2'").arg(t, name)) > 0) found << t;
    return found.size() == 1 ? found.first() : QString();
  }

  // col may be an expression, such as a concat_ws of several columns. It is read from whichever
  // table holds the pupil at that moment.
  QString column(const QString& name, const QString& col) {
    return school->value(QStringLiteral("select %1 from %2 where name='%3'").arg(col, tableOf(name), name));
  }

  // Every row but the given pupil's, so a test can see that nobody else moved.
  QString othersThan(const QString& name) {
    // Excludes the pupil's ID from every table, orders the rest by ID and joins the three tables
    // with " / ". Comparing this string before and after a move shows any change to another pupil.
    const QString id = pupil(name).id;
    QStringList parts;
    for (const QString& t : {kInSchool, kGraduates, kLeavers})
      parts << school->value(QStringLiteral("select group_concat(concat_ws('|',ID,name,PersonalCode,class,GradeID,ClassID,"
                                            "TypeOfClass,LeavingDate,LeavingCause) order by ID separator ';') from %1 "
                                            "where ID<>'%2'")
                                 .arg(t, id));
    return parts.join(QStringLiteral(" / "));
  }

  // The operation log, in the order it was written.
  QStringList logged() {
    QStringList out;
    db::Result r = db.query(QStringLiteral("select operating from operatinglist order by id"));
    while (r && r.next()) out << r.value(0);
    return out;
  }

  // Empty when no message was recorded.
  QString lastMessage() const { return prompt.messages().isEmpty() ? QString() : prompt.messages().last(); }

  core::AppState state;
  ui::ScriptedPrompt prompt;
  std::unique_ptr<test::SchoolFixture> school;
};

// The leaving date handed to the moves. The leaving test expects it stored in the same 年月日 text
// form as the seeded rows.
const QDate kLeavingDay(2025, 3, 4);

// ---- Leaving ----------------------------------------------------------------

TEST_F(PupilMove, LeavingMovesOnlyTheChosenPupilWithItsDateAndReason) {
  // 甲 shares code 5 with a pupil in school and two graduates; 丙 shares "0"
  // with a pupil in school and two earlier leavers, whose dates must stay.
  for (const QString& name : {QStringLiteral("甲"), QStringLiteral("丙")}) {
    SCOPED_TRACE(name.toStdString());
    seed();
    // Taken before the move: the pupil's ID, code, name and class.
    const MovingPupil p = pupil(name);
    const QString others = othersThan(name);
    EXPECT_TRUE(leaveSchool(state, prompt, p, kLeavingDay, QStringLiteral("转学")));
    EXPECT_EQ(tableOf(name), kLeavers);
    // The pupil keeps its ID and code in the leavers table and gains the given date and reason.
    EXPECT_EQ(column(name, QStringLiteral("concat_ws('|',ID,PersonalCode,LeavingDate,LeavingCause)")),
              QStringList({p.id, p.code, QStringLiteral("2025年3月4日"), QStringLiteral("转学")}).join(QLatin1Char('|')));
    EXPECT_EQ(othersThan(name), others);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成学生转学退学离校操作！")});
    // Exactly one log line per move, naming the pupil.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("执行学生%1的离校操作。").arg(name)});
    // The moved ID now sits in the leavers table only.
    EXPECT_TRUE(test::idsNotInExactlyOnePupilTable(db).isEmpty());
  }
}

TEST_F(PupilMove, LeavingWithoutAReasonOrADateChangesNothing) {
  const test::TableState before = test::tableState(db);
  // An empty reason is refused with its own prompt, while a null date gets the general failure
  // message.
  EXPECT_FALSE(leaveSchool(state, prompt, pupil(QStringLiteral("甲")), kLeavingDay, QString()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("请选择学生离校的原因！")});
  prompt.clear();
  EXPECT_FALSE(leaveSchool(state, prompt, pupil(QStringLiteral("甲")), QDate(), QStringLiteral("转学")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("学生转学退学离校操作失败！")});
  EXPECT_EQ(test::tableState(db), before);
}

// ---- Class change -------------------------------------------------------------

TEST_F(PupilMove, ClassChangeKeepsTheCodeWithinAGradeAndNumbersAnewAcrossGrades) {
  struct Case {
    const char* what;
    QString name, target, code, gradeId, classId;
  };
  // For code 0 going into grade 2, that grade holds 5, 9 and 10, so the new code is 11, as in both
  // cross-grade cases. Within grade 1, a code stays as it is, even 0.
  const Case cases[] = {
      {"same grade keeps the code", QStringLiteral("甲"), QStringLiteral("初中1年级2班"), QStringLiteral("5"),
       QStringLiteral("1"), QStringLiteral("2")},
      // Code 5 is also 乙's, in grade 2: 乙 keeps it and 甲 gets grade 2's next.
      {"shared code into another grade", QStringLiteral("甲"), QStringLiteral("初中2年级1班"), QStringLiteral("11"),
       QStringLiteral("2"), QStringLiteral("1")},
      {"code 0 into another grade", QStringLiteral("丙"), QStringLiteral("初中2年级1班"), QStringLiteral("11"),
       QStringLiteral("2"), QStringLiteral("1")},
      {"code 0 within the grade", QStringLiteral("丙"), QStringLiteral("初中1年级2班"), QStringLiteral("0"),
       QStringLiteral("1"), QStringLiteral("2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    const MovingPupil p = pupil(c.name);
    const QString others = othersThan(c.name);
    EXPECT_TRUE(changeClass(state, prompt, p, c.target));
    // The ID stays the same, while the class name, grade number and class number follow the
    // target. TypeOfClass reads 普通 in every case.
    EXPECT_EQ(column(c.name, QStringLiteral("concat_ws('|',ID,PersonalCode,class,GradeID,ClassID,TypeOfClass)")),
              QStringList({p.id, c.code, c.target, c.gradeId, c.classId, QStringLiteral("普通")}).join(QLatin1Char('|')));
    EXPECT_EQ(othersThan(c.name), others);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成调班操作！")});
    // The log line names the pupil and the target class.
    EXPECT_EQ(logged(), QStringList{c.name + QStringLiteral("被调到") + c.target});
  }
}

TEST_F(PupilMove, ClassChangeRefusesTheSameClassAndAnUnknownOne) {
  const test::TableState before = test::tableState(db);
  // A move into the current class is refused with a message that names that class.
  EXPECT_FALSE(changeClass(state, prompt, pupil(QStringLiteral("甲")), QStringLiteral("初中1年级1班")));
  EXPECT_EQ(lastMessage(), QStringLiteral("该生目前已在初中1年级1班，无须调整！"));
  // An unknown class name fails when the class table is read and shows an error prompt.
  EXPECT_FALSE(changeClass(state, prompt, pupil(QStringLiteral("甲")), QStringLiteral("初中9年级9班")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("读取班级表失败！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));
  EXPECT_EQ(prompt.last().icon, ui::Icon::Error);
  EXPECT_EQ(test::tableState(db), before);
}

// ---- Resuming -----------------------------------------------------------------

TEST_F(PupilMove, ResumingBringsBackOnlyTheChosenPupilUnderANewCode) {
  struct Case {
    const char* what;
    QString name;
    FormerPupils from;
    QString target, code, gradeId, classId, cause, type;
  };
  // The graduate going to grade 2 gets 11, one past that grade's 10. The leaver going to grade 1
  // gets 6, because the codes held in school there are 5, 0 and 0.
  const Case cases[] = {
      // 甲 in school and 毕乙 still hold code 5; both keep it.
      {"graduate whose code a pupil in school holds", QStringLiteral("毕甲"), FormerPupils::Graduates,
       QStringLiteral("初中2年级1班"), QStringLiteral("11"), QStringLiteral("2"), QStringLiteral("1"),
       QStringLiteral("毕业"), QStringLiteral("理科")},
      {"leaver with code 0", QStringLiteral("退甲"), FormerPupils::Leavers, QStringLiteral("初中1年级2班"),
       QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("转学"), QStringLiteral("普通")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    const MovingPupil p = pupil(c.name);
    const QString others = othersThan(c.name);
    EXPECT_TRUE(resumePupil(state, prompt, p, c.from, c.target));
    EXPECT_EQ(tableOf(c.name), kInSchool);
    // After resuming, the ID is kept, LeavingDate becomes "-" and the leaving cause stays.
    // TypeOfClass is 理科 for the graduate and 普通 for the leaver.
    EXPECT_EQ(column(c.name, QStringLiteral("concat_ws('|',ID,PersonalCode,class,GradeID,ClassID,LeavingDate,"
                                            "LeavingCause,TypeOfClass)")),
              QStringList({p.id, c.code, c.target, c.gradeId, c.classId, QStringLiteral("-"), c.cause, c.type})
                  .join(QLatin1Char('|')));
    EXPECT_EQ(othersThan(c.name), others);
    EXPECT_EQ(prompt.last().text, QStringLiteral("学生复学操作完成！"));
    EXPECT_EQ(prompt.last().icon, ui::Icon::Information);
    EXPECT_EQ(school->count(QStringLiteral("select count(*) from 毕业表 where PersonalCode='00000'")), 0);
  }
}

TEST_F(PupilMove, ResumingFromTheWrongTableOrIntoAnUnknownClassChangesNothing) {
  const test::TableState before = test::tableState(db);
  // The leaver is looked for in the graduates table, so there is nothing to resume.
  EXPECT_FALSE(resumePupil(state, prompt, pupil(QStringLiteral("退甲")), FormerPupils::Graduates,
                           QStringLiteral("初中1年级1班")));
  // The graduate exists, but the class name is unknown.
  EXPECT_FALSE(resumePupil(state, prompt, pupil(QStringLiteral("毕甲")), FormerPupils::Graduates,
                           QStringLiteral("初中9年级9班")));
  EXPECT_EQ(prompt.messages(), QStringList(2, QStringLiteral("学生复学操作失败！")));
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));
  // Neither failure touched any table.
  EXPECT_EQ(test::tableState(db), before);
}

// ---- Failures half-way ------------------------------------------------------

TEST_F(PupilMove, AFailingStatementAnywhereLeavesEveryTableAsItWas) {
  const auto leave = [&] { return leaveSchool(state, prompt, pupil(QStringLiteral("甲")), kLeavingDay, QStringLiteral("退学")); };
  const auto change = [&] { return changeClass(state, prompt, pupil(QStringLiteral("甲")), QStringLiteral("初中2年级1班")); };
  const auto graduate = [&] {
    return resumePupil(state, prompt, pupil(QStringLiteral("毕甲")), FormerPupils::Graduates, QStringLiteral("初中2年级1班"));
  };
  const auto leaver = [&] {
    return resumePupil(state, prompt, pupil(QStringLiteral("退甲")), FormerPupils::Leavers, QStringLiteral("初中1年级1班"));
  };
  const QString leaveFailed = QStringLiteral("学生转学退学离校操作失败！");
  const QString changeFailed = QStringLiteral("调班操作失败！");
  const QString resumeFailed = QStringLiteral("学生复学操作失败！");
  struct Case {
    const char* what;
    std::function<bool()> move;
    QString table;
    Statement statement;
    QString when;
    QString failure;
  };
  // Each case makes one statement of one move fail: the leaving copy, its update or its delete;
  // either update of a class change, told apart by the when condition; or the resume's copy,
  // update or delete. The tables must then equal their state before the move, so statements that
  // ran before the failing one are undone too.
  const Case cases[] = {
      {"leaving: copy", leave, kLeavers, Statement::Insert, {}, leaveFailed},
      {"leaving: date and reason", leave, kLeavers, Statement::Update, {}, leaveFailed},
      {"leaving: delete", leave, kInSchool, Statement::Delete, {}, leaveFailed},
      {"class change: class", change, kInSchool, Statement::Update, QStringLiteral("NEW.class<>OLD.class"), changeFailed},
      {"class change: code", change, kInSchool, Statement::Update, QStringLiteral("NEW.PersonalCode<>OLD.PersonalCode"),
       changeFailed},
      {"graduate: copy", graduate, kInSchool, Statement::Insert, {}, resumeFailed},
      {"graduate: class and code", graduate, kInSchool, Statement::Update, {}, resumeFailed},
      {"graduate: delete", graduate, kGraduates, Statement::Delete, {}, resumeFailed},
      {"leaver: delete", leaver, kLeavers, Statement::Delete, {}, resumeFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    const FaultTrigger fault(c.table, c.statement, FaultAction::Fail, c.when);
    // A trigger that could not be installed would let the case pass without testing anything, so
    // the case stops here.
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    const test::TableState before = test::tableState(db);
    EXPECT_FALSE(c.move());
    EXPECT_EQ(prompt.messages(), QStringList{c.failure});
    EXPECT_EQ(test::tableState(db), before);
    // No ID may end up in two pupil tables or in none.
    EXPECT_EQ(test::idsNotInExactlyOnePupilTable(db), QStringList());
  }
}

// A resume stopped just before its last statement: other workstations see
// nothing of it meanwhile; killed there it leaves nothing behind, let go it
// completes.
TEST_F(PupilMove, AResumeStoppedHalfWayIsInvisibleAndKilledLeavesNothing) {
  // Both runs pause the resume at its delete from the graduates table, where the trigger waits
  // until the gate is opened.
  for (const bool killIt : {true, false}) {
    SCOPED_TRACE(killIt ? "killed" : "let go");
    seed();
    test::FaultGate gate;
    ASSERT_TRUE(gate.closed());
    const FaultTrigger fault(kGraduates, Statement::Delete, FaultAction::Pause);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    const test::TableState before = test::tableState(db);

    // The mover works on its own connection in a second thread, as another workstation would. Its
    // server thread id is used to wait for the pause and to kill the connection.
    core::AppState mover;
    openAs(mover);
    ASSERT_FALSE(HasFatalFailure());
    ui::ScriptedPrompt moverPrompt;
    const MovingPupil p = pupil(QStringLiteral("毕甲"));
    const unsigned long moverId = mover.db.threadId();
    bool moved = false;
    std::thread run([&] { moved = resumePupil(mover, moverPrompt, p, FormerPupils::Graduates, QStringLiteral("初中2年级1班")); });

    // Waits until the mover's connection is held at the paused statement.
    const bool paused = test::waitUntilPaused(moverId);
    EXPECT_TRUE(paused);
    if (paused) {
      // While the delete is paused, the statements before it have run, yet the checking connection
      // still sees every table as it was.
      EXPECT_EQ(test::tableState(db), before);
    }
    if (killIt) {
      // Killing the connection while it waits ends the move on the server.
      EXPECT_TRUE(test::killConnection(moverId));
    }
    // The gate opens in both runs, so the paused statement is released and the thread can finish.
    // join waits for it before the final checks.
    gate.open();
    run.join();

    EXPECT_EQ(test::idsNotInExactlyOnePupilTable(db), QStringList());
    if (killIt) {
      EXPECT_FALSE(moved);
      EXPECT_EQ(moverPrompt.messages(), QStringList{QStringLiteral("学生复学操作失败！")});
      // The killed move shows the failure message and leaves the tables unchanged.
      EXPECT_EQ(test::tableState(db), before);
    } else {
      EXPECT_TRUE(moved);
      EXPECT_EQ(moverPrompt.messages(), QStringList{QStringLiteral("学生复学操作完成！")});
      // Once let go, the move completes and the graduate is back in school.
      EXPECT_EQ(tableOf(QStringLiteral("毕甲")), kInSchool);
    }
  }
}

}  // namespace
}  // namespace sa::students
