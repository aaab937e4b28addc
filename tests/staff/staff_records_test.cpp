// Staff records against the real server: adding with staff numbers from the
// counter and the three tables, editing by staff number (two members of one
// name), photos, résumés, and two workstations adding at once.
#include <gtest/gtest.h>

#include <QProcess>

#include "app/staff/staff_record_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/fault_injection.h"
#include "tests/support/test_database.h"

namespace sa::staff {
namespace {

// Only the name, the sex and the five fields set below are filled, and every other StaffRecord
// field keeps its default, so the tests can see which fields the service turns into "-".
StaffRecord member(const QString& name, const QString& sex = QStringLiteral("男")) {
  StaffRecord r;
  r.name = name;
  r.sex = sex;
  r.nationality = QStringLiteral("汉族");
  r.birthday = QStringLiteral("1968年3月5日");
  r.highestDegree = QStringLiteral("大学");
  r.workingTime = QStringLiteral("1990年8月1日");
  r.joiningTime = QStringLiteral("2001年9月1日");
  return r;
}

// Each test runs against the database of test::DatabaseTest (db, exec, scalar), and the scripted
// prompt collects every message that addStaff and updateStaff show instead of opening a dialog.
class StaffRecords : public test::DatabaseTest {
 protected:
  // Expects Saved and, on failure, prints the prompt's messages so the refusal text shows in the
  // output; the staff number comes back as text such as "1", ready to splice into SQL.
  QString add(const QString& name, const QString& sex = QStringLiteral("男")) {
    const StaffSaveOutcome out = addStaff(db, prompt, member(name, sex));
    EXPECT_EQ(out.status, StaffSaveOutcome::Status::Saved) << prompt.messages().join(' ').toStdString();
    return out.id;
  }
  ui::ScriptedPrompt prompt;
};

TEST_F(StaffRecords, AddingInsertsTheEighteenFieldsWithDashesAndMovesTheCounter) {
  StaffRecord r = member(QStringLiteral("王 芳"), QStringLiteral("女"));
  r.office = QStringLiteral("教务处");
  r.personalResume = QStringLiteral("1990年参加工作");
  const StaffSaveOutcome out = addStaff(db, prompt, r);
  ASSERT_EQ(out.status, StaffSaveOutcome::Status::Saved) << prompt.messages().join(' ').toStdString();
  // On a fresh schema the first number is 1, and the counter row ID=1 of 教员记号表 then stores that
  // same number.
  EXPECT_EQ(out.id, QStringLiteral("1"));
  EXPECT_EQ(scalar("select TeacherNO from 教员记号表 where ID=1"), QStringLiteral("1"));
  // The name keeps its inner space; empty optional fields hold "-".
  EXPECT_EQ(scalar("select Name from 教员表 where ID=1"), QStringLiteral("王 芳"));
  // Fields the record left empty come back as "-", while those filled by member() and by this test
  // keep their text, in the column order of the concat_ws list.
  EXPECT_EQ(scalar("select concat_ws('|',Sex,Nationality,Birthday,HighestDegree,PoliticalSituation,WorkingTime,"
                   "JoiningTime,JobTitle,Office,IDNumber,MobilePhoneNumber,HomeAddress,HomeTelephone,NativePlace,"
                   "Residence,PersonalResume,OtherMaterial,LeavingTime,LeavingCause) from 教员表 where ID=1"),
            QStringLiteral("女|汉族|1968年3月5日|大学|-|1990年8月1日|2001年9月1日|-|教务处|-|-|-|-|-|-|"
                           "1990年参加工作|-|-|-"));
  EXPECT_EQ(out.record.jobTitle, QStringLiteral("-"));
  EXPECT_TRUE(prompt.messages().isEmpty());
  // The counter went from 1 to 2 with this add: the next number is the counter plus one, and it is
  // written back to the counter row.
  EXPECT_EQ(add(QStringLiteral("李明")), QStringLiteral("2"));
  EXPECT_EQ(scalar("select TeacherNO from 教员记号表 where ID=1"), QStringLiteral("2"));
}

TEST_F(StaffRecords, ANameOfSpacesOnlyIsRefused) {
  // The name is an ASCII space and an ideographic space (U+3000), so both kinds of blank count as
  // no name, and nothing is inserted.
  const StaffSaveOutcome out = addStaff(db, prompt, member(QStringLiteral(" 　 ")));
  EXPECT_EQ(out.status, StaffSaveOutcome::Status::NameMissing);
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.last().text, QStringLiteral("请输入教员姓名！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));
  EXPECT_EQ(prompt.last().icon, ui::Icon::Error);
  EXPECT_EQ(scalar("select count(*) from 教员表"), QStringLiteral("0"));
  EXPECT_EQ(updateStaff(db, prompt, QStringLiteral("1"), member(QStringLiteral("  "))).status,
            StaffSaveOutcome::Status::NameMissing);
  EXPECT_EQ(prompt.last().text, QStringLiteral("请输入要修改资料的教员姓名！"));
}

TEST_F(StaffRecords, TheNumberIsAboveTheCounterAndEveryStaffTable) {
  // A counter behind the tables (an import, a restore) never gives a used number.
  exec("insert into 退休表 (ID,Name,Sex) values (40,'老李','男')");
  // With the counter at 7 and 退休表 already holding ID 40, the next number is 41, the largest of the
  // counter and the table IDs plus one; with the counter raised to 100 the counter decides, giving
  // 101.
  exec("update 教员记号表 set TeacherNO='7' where ID=1");
  EXPECT_EQ(add(QStringLiteral("甲")), QStringLiteral("41"));
  exec("update 教员记号表 set TeacherNO='100' where ID=1");
  EXPECT_EQ(add(QStringLiteral("乙")), QStringLiteral("101"));
  // Not a number, negative or zero: the tables alone decide.
  for (const char* counter : {"abc", "-5", "0"}) {
    // For each of these texts the counter is ignored, and the number is the largest ID in 教员表 plus
    // one, e.g. 101 + 1 = 102 on the first pass.
    exec(QStringLiteral("update 教员记号表 set TeacherNO='%1' where ID=1").arg(QString::fromUtf8(counter)));
    const QString before = scalar("select max(ID) from 教员表");
    EXPECT_EQ(add(QStringLiteral("丙")), QString::number(before.toInt() + 1)) << counter;
  }
}

TEST_F(StaffRecords, AMissingCounterRowIsCreatedAgain) {
  // With the counter row deleted the service has to create row ID=1 again; the preview already
  // gives 1 because the tables are empty.
  exec("delete from 教员记号表");
  auto preview = previewNextStaffNumber(db);
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(*preview, 1);
  EXPECT_EQ(add(QStringLiteral("甲")), QStringLiteral("1"));
  EXPECT_EQ(scalar("select TeacherNO from 教员记号表 where ID=1"), QStringLiteral("1"));
  EXPECT_EQ(add(QStringLiteral("乙")), QStringLiteral("2"));
}

TEST_F(StaffRecords, CounterPreviewReadsTheCounter) {
  exec("update 教员记号表 set TeacherNO='12' where ID=1");
  // The preview is the stored counter plus one (12 → 13); "0", "-3" and "x" all preview as 1 while
  // the staff table is empty, and a dropped counter table gives an empty optional.
  EXPECT_EQ(previewNextStaffNumber(db).value_or(-1), 13);
  for (const char* t : {"0", "-3", "x"}) {
    exec(QStringLiteral("update 教员记号表 set TeacherNO='%1' where ID=1").arg(QString::fromUtf8(t)));
    EXPECT_EQ(previewNextStaffNumber(db).value_or(-1), 1) << t;
  }
  exec("drop table 教员记号表");
  EXPECT_FALSE(previewNextStaffNumber(db).has_value());
}

TEST_F(StaffRecords, AFailedInsertLeavesTheCounterAndTablesAlone) {
  add(QStringLiteral("甲"));
  const test::TableState before = test::tableState(db, {QStringLiteral("教员表"), QStringLiteral("教员记号表")});
  {
    // The trigger makes updates of 教员记号表 fail only while this object lives; its scope ends at the
    // closing brace, so the comparison after it reads the database without the fault.
    const test::FaultTrigger fault(QStringLiteral("教员记号表"), test::Statement::Update, test::FaultAction::Fail);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    prompt.clear();
    EXPECT_EQ(addStaff(db, prompt, member(QStringLiteral("乙"))).status, StaffSaveOutcome::Status::Failed);
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("保存数据失败！")});
  }
  // Both tables are unchanged, so the row for 乙 did not stay behind although only the counter
  // update was made to fail: the insert and the counter update succeed or fail together.
  EXPECT_EQ(test::tableState(db, {QStringLiteral("教员表"), QStringLiteral("教员记号表")}), before);
}

TEST_F(StaffRecords, EditingReachesOnlyTheMemberByNumberAlsoWhenRenamed) {
  const QString first = add(QStringLiteral("张伟"));
  const QString second = add(QStringLiteral("张伟"), QStringLiteral("女"));
  // A users row bearing the same name as both members, used to show that an edit copies the office
  // into it.
  exec("insert into users (User,Level,Office) values ('张伟','1100','')");
  StaffRecord r = member(QStringLiteral("张伟"));
  r.office = QStringLiteral("总务处");
  r.mobilePhoneNumber = QStringLiteral("13900000000");
  // The update targets the second member's number, so only that row takes the new phone and the
  // first keeps "-".
  ASSERT_EQ(updateStaff(db, prompt, second, r).status, StaffSaveOutcome::Status::Saved);
  EXPECT_EQ(scalar("select MobilePhoneNumber from 教员表 where ID=" + second), QStringLiteral("13900000000"));
  EXPECT_EQ(scalar("select MobilePhoneNumber from 教员表 where ID=" + first), QStringLiteral("-"));
  EXPECT_EQ(scalar("select Office from users where User='张伟'"), QStringLiteral("总务处"));
  // A rename reaches the row by its number.
  r.name = QStringLiteral("张卫");
  // Renaming the first member to 张卫 still reaches its row because the number, not the name,
  // selects it; the second 张伟 is untouched.
  ASSERT_EQ(updateStaff(db, prompt, first, r).status, StaffSaveOutcome::Status::Saved);
  EXPECT_EQ(scalar("select Name from 教员表 where ID=" + first), QStringLiteral("张卫"));
  EXPECT_EQ(scalar("select Name from 教员表 where ID=" + second), QStringLiteral("张伟"));
  EXPECT_TRUE(prompt.messages().isEmpty());
  // A member that is gone is a failure, not a silent success.
  exec("delete from 教员表 where ID=" + first);
  // Updating a number whose row was deleted reports Failed with the save failure text, instead of
  // treating an update of zero rows as saved.
  EXPECT_EQ(updateStaff(db, prompt, first, r).status, StaffSaveOutcome::Status::Failed);
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("保存数据失败！")});
}

TEST_F(StaffRecords, PhotosAreWrittenByNumberAndLimitedTo8MB) {
  const QString first = add(QStringLiteral("张伟"));
  const QString second = add(QStringLiteral("张伟"));
  // The explicit length 17 keeps every byte, including any a C string would stop at, so
  // length(Photo) must read 17.
  const QByteArray bytes("\xff\xd8\xff\xe0 photo bytes", 17);
  EXPECT_TRUE(writeStaffPhoto(db, prompt, second, bytes));
  EXPECT_EQ(prompt.last().text, QStringLiteral("保存照片数据成功！"));
  EXPECT_EQ(scalar("select length(Photo) from 教员表 where ID=" + second), QStringLiteral("17"));
  // ifnull turns a NULL photo into 0, so the check passes whether the first member's photo is NULL
  // or empty.
  EXPECT_EQ(scalar("select ifnull(length(Photo),0) from 教员表 where ID=" + first), QStringLiteral("0"));
  // Clearing.
  EXPECT_TRUE(writeStaffPhoto(db, prompt, second, {}));
  EXPECT_EQ(scalar("select ifnull(length(Photo),0) from 教员表 where ID=" + second), QStringLiteral("0"));
  // Too large: refused before any statement.
  const QByteArray big(int(kMaxPhotoBytes) + 1, 'x');
  // One byte over kMaxPhotoBytes is refused with the same failure text that number 999, which
  // names no member, gets below.
  EXPECT_FALSE(writeStaffPhoto(db, prompt, second, big));
  EXPECT_EQ(prompt.last().text, QStringLiteral("保存照片数据失败！"));
  // A member that is gone.
  EXPECT_FALSE(writeStaffPhoto(db, prompt, QStringLiteral("999"), bytes));
  EXPECT_EQ(prompt.last().text, QStringLiteral("保存照片数据失败！"));
}

TEST(StaffResume, CutToNineteenLinesByWholeCharacters) {
  QStringList lines;
  for (int i = 1; i <= 25; ++i) lines << QStringLiteral("第%1行履历").arg(i);
  bool cut = false;
  // Twenty-five lines are cut to the first nineteen and the flag is set; limiting the result again
  // returns it unchanged and clears the flag.
  const QString limited = limitResumeLines(lines.join(QLatin1Char('\n')), &cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(limited, lines.mid(0, 19).join(QLatin1Char('\n')));
  EXPECT_EQ(limitResumeLines(limited, &cut), limited);
  EXPECT_FALSE(cut);
  // A character outside the BMP (two UTF-16 units) goes whole.
  const QString withPair = lines.mid(0, 19).join(QLatin1Char('\n')) + QStringLiteral("\n𠀀");
  // The twentieth line holds a single surrogate pair; that whole line and the newline before it
  // are dropped, so no half of the pair remains, and the call also works without a flag pointer.
  EXPECT_EQ(limitResumeLines(withPair), lines.mid(0, 19).join(QLatin1Char('\n')));
  EXPECT_EQ(resumeLimitMessage(), QStringLiteral("个人简历最多输入19行内容！"));
}

TEST(StaffChoices, TheListsOfTheEntryWindow) {
  EXPECT_EQ(staffNationalityChoices().size(), 56);
  EXPECT_EQ(staffNationalityChoices().first(), QStringLiteral("汉族"));
  EXPECT_EQ(staffNationalityChoices().last(), QStringLiteral("少数民族"));
  EXPECT_EQ(degreeChoices().size(), 11);
  EXPECT_EQ(politicalChoices().size(), 4);
  EXPECT_EQ(jobTitleChoices().size(), 12);
  // counterValue turns a numeric text into its number and any other text into 0, the same way a
  // non-numeric counter is treated as unset above.
  EXPECT_EQ(counterValue(QStringLiteral("12")), 12);
  EXPECT_EQ(counterValue(QStringLiteral("abc")), 0);
}

// Two workstations add 60 members each at the same time.
TEST_F(StaffRecords, TwoWorkstationsAddingAtOnceGiveDistinctNumbers) {
  QProcess first, second;
  // SA_STAFF_ADDER is a program path fixed at build time; each process is started with a count of
  // 60 and its own name, and both run at the same time.
  first.start(QStringLiteral(SA_STAFF_ADDER), {QStringLiteral("60"), QStringLiteral("甲")});
  second.start(QStringLiteral(SA_STAFF_ADDER), {QStringLiteral("60"), QStringLiteral("乙")});
  for (QProcess* p : {&first, &second}) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
  }
  // 120 rows, 120 distinct IDs and a largest ID of 120 together mean the numbers are 1 to 120 with
  // no duplicate and no gap, and the counter ends at the last one.
  EXPECT_EQ(scalar("select count(*) from 教员表"), QStringLiteral("120"));
  EXPECT_EQ(scalar("select count(distinct ID) from 教员表"), QStringLiteral("120"));
  EXPECT_EQ(scalar("select max(ID) from 教员表"), QStringLiteral("120"));
  EXPECT_EQ(scalar("select TeacherNO from 教员记号表 where ID=1"), QStringLiteral("120"));
}

}  // namespace
}  // namespace sa::staff
