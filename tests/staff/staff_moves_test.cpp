// Retirement, transfer, restoring and deleting staff against the real server:
// each move whole or not at all, addressed by staff number.
#include <gtest/gtest.h>

#include "app/core/levels.h"
#include "app/staff/staff_move_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/fault_injection.h"
#include "tests/support/test_database.h"

namespace sa::staff {
namespace {

using test::FaultAction;
using test::FaultTrigger;
using test::Statement;

// users is part of the snapshot, so a failed move is also shown to leave the accounts as they
// were.
const QStringList kStaffTables = {QStringLiteral("教员表"), QStringLiteral("退休表"), QStringLiteral("调离表"),
                                  QStringLiteral("users")};

class StaffMoves : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    // The move functions take their connection and user from state; the level is set both as text
    // and as the number 1110, and the two are kept equal.
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.user.loggedIn = true;
    state.user.levelText = QStringLiteral("1110");
    state.user.level = 1110;
    // Two members share a name; the moves must reach only the one meant.
    exec("insert into 教员表 (ID,Name,Sex,Office) values (1,'张伟','男','教务处'),(2,'张伟','女','-'),(3,'李明','男','-')");
  }
  // The tables (1, 2, 3) in which a staff number is found, in table order.
  QString whereIs(const QString& id) {
    QStringList in;
    for (const QString& t : {QStringLiteral("教员表"), QStringLiteral("退休表"), QStringLiteral("调离表")})
      if (scalar("select count(*) from " + t + " where ID=" + id) == QStringLiteral("1")) in << t;
    return in.join(QLatin1Char(','));
  }

  core::AppState state;
  ui::ScriptedPrompt prompt;
};

// Member 2 is the second 张伟; member 1 of the same name must stay in 教员表.
TEST_F(StaffMoves, RetirementMovesTheMemberWithDateAndReason) {
  ASSERT_TRUE(moveOutOfService(state, prompt, StaffTable::Retired, QStringLiteral("2"), QDate(2024, 7, 1),
                               QStringLiteral("正常退休")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成教员退休操作！")});
  EXPECT_EQ(whereIs("2"), QStringLiteral("退休表"));
  EXPECT_EQ(whereIs("1"), QStringLiteral("教员表"));
  // QDate(2024, 7, 1) is stored as the text 2024年7月1日, and the sex is carried over from the
  // in-service row.
  EXPECT_EQ(scalar("select concat(LeavingTime,'|',LeavingCause,'|',Sex) from 退休表 where ID=2"),
            QStringLiteral("2024年7月1日|正常退休|女"));
}

TEST_F(StaffMoves, TransferMovesTheMemberToTheTransferTable) {
  ASSERT_TRUE(moveOutOfService(state, prompt, StaffTable::Transferred, QStringLiteral("3"), QDate(2023, 9, 1),
                               QStringLiteral("正常调动工作")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("完成教员调离操作！")});
  EXPECT_EQ(whereIs("3"), QStringLiteral("调离表"));
  EXPECT_EQ(scalar("select concat(LeavingTime,'|',LeavingCause) from 调离表 where ID=3"),
            QStringLiteral("2023年9月1日|正常调动工作"));
}

// Each case makes one statement of a retirement fail: the insert into 退休表, an update of 退休表, or
// the delete from 教员表. Whichever one fails, the snapshot of all four tables must equal the one
// taken before, which holds only if the statements run before the failing one are undone too.
TEST_F(StaffMoves, AFailureAnywhereInAMoveLeavesTheMemberInService) {
  struct Case {
    QString table;
    Statement statement;
  } cases[] = {{QStringLiteral("退休表"), Statement::Insert},
               {QStringLiteral("退休表"), Statement::Update},
               {QStringLiteral("教员表"), Statement::Delete}};
  for (const Case& c : cases) {
    const test::TableState before = test::tableState(db, kStaffTables);
    {
      // The trigger lives only in this block, so it is removed before the snapshot comparison and
      // before the next case.
      const FaultTrigger fault(c.table, c.statement, FaultAction::Fail);
      ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
      prompt.clear();
      EXPECT_FALSE(moveOutOfService(state, prompt, StaffTable::Retired, QStringLiteral("1"), QDate(2024, 7, 1),
                                    QStringLiteral("正常退休")));
      EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("教员退休操作失败！")});
    }
    EXPECT_EQ(test::tableState(db, kStaffTables), before) << c.table.toStdString();
    EXPECT_EQ(whereIs("1"), QStringLiteral("教员表"));
    // 教员表 keeps its "-" leaving time, so no part of the move is written into the in-service row
    // either.
    EXPECT_EQ(scalar("select LeavingTime from 教员表 where ID=1"), QStringLiteral("-"));
  }
  // The same for a transfer.
  const FaultTrigger fault(QStringLiteral("教员表"), Statement::Delete, FaultAction::Fail);
  // This trigger stays installed until the end of the test.
  prompt.clear();
  EXPECT_FALSE(moveOutOfService(state, prompt, StaffTable::Transferred, QStringLiteral("1"), QDate(2024, 7, 1),
                                QStringLiteral("正常调动工作")));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("教员调离操作失败！")});
  EXPECT_EQ(whereIs("1"), QStringLiteral("教员表"));
}

// A row already under ID 1 in 退休表 makes the retirement fail without overwriting that row: the
// member stays in both tables and the old name 旧行 remains.
TEST_F(StaffMoves, AMemberAlreadyInTheTargetOrGoneIsAFailure) {
  exec("insert into 退休表 (ID,Name,Sex) values (1,'旧行','男')");
  EXPECT_FALSE(moveOutOfService(state, prompt, StaffTable::Retired, QStringLiteral("1"), QDate(2024, 7, 1),
                                QStringLiteral("正常退休")));
  EXPECT_EQ(whereIs("1"), QStringLiteral("教员表,退休表"));
  EXPECT_EQ(scalar("select Name from 退休表 where ID=1"), QStringLiteral("旧行"));
  // ID 99 is in no table, so the transfer finds no one and fails.
  EXPECT_FALSE(moveOutOfService(state, prompt, StaffTable::Transferred, QStringLiteral("99"), QDate(2024, 7, 1),
                                QStringLiteral("正常调动工作")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("教员调离操作失败！"));
}

// Retiring 2 and transferring 3 first gives each member a leaving date and reason to bring back.
TEST_F(StaffMoves, RestoringBringsTheMemberBackWithNumberDateAndReason) {
  ASSERT_TRUE(moveOutOfService(state, prompt, StaffTable::Retired, QStringLiteral("2"), QDate(2024, 7, 1),
                               QStringLiteral("内退")));
  ASSERT_TRUE(moveOutOfService(state, prompt, StaffTable::Transferred, QStringLiteral("3"), QDate(2024, 7, 2),
                               QStringLiteral("正常调动工作")));
  prompt.clear();
  ASSERT_TRUE(restoreToService(state, prompt, StaffTable::Retired, QStringLiteral("2")));
  ASSERT_TRUE(restoreToService(state, prompt, StaffTable::Transferred, QStringLiteral("3")));
  EXPECT_EQ(prompt.messages(),
            (QStringList{QStringLiteral("恢复退休教员档案操作完成！"), QStringLiteral("恢复调离教员档案操作完成！")}));
  EXPECT_EQ(whereIs("2"), QStringLiteral("教员表"));
  EXPECT_EQ(whereIs("3"), QStringLiteral("教员表"));
  // Restoring keeps the leaving date and reason in the in-service row instead of resetting them.
  EXPECT_EQ(scalar("select concat(LeavingTime,'|',LeavingCause) from 教员表 where ID=2"),
            QStringLiteral("2024年7月1日|内退"));
}

TEST_F(StaffMoves, AFailedRestoreLeavesTheMemberWhereItWas) {
  ASSERT_TRUE(moveOutOfService(state, prompt, StaffTable::Retired, QStringLiteral("2"), QDate(2024, 7, 1),
                               QStringLiteral("正常退休")));
  const test::TableState before = test::tableState(db, kStaffTables);
  {
    // Failing the delete from 退休表 must also undo the insert back into 教员表.
    const FaultTrigger fault(QStringLiteral("退休表"), Statement::Delete, FaultAction::Fail);
    ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
    prompt.clear();
    EXPECT_FALSE(restoreToService(state, prompt, StaffTable::Retired, QStringLiteral("2")));
    EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("恢复退休教员档案操作失败！")});
  }
  EXPECT_EQ(test::tableState(db, kStaffTables), before);
  EXPECT_EQ(whereIs("2"), QStringLiteral("退休表"));
  // Member 2 sits in 退休表, so a restore from the transfer table finds nothing and fails.
  EXPECT_FALSE(restoreToService(state, prompt, StaffTable::Transferred, QStringLiteral("2")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("恢复调离教员档案操作失败！"));
}

// The last argument says whether the account of the given name goes too: 李明 with true loses it,
// and 张伟 with false keeps it.
TEST_F(StaffMoves, DeletingTakesTheAccountOnlyWhenAsked) {
  exec("insert into users (User,Level) values ('李明','1100'),('张伟','1000')");
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::InService, QStringLiteral("3"), QStringLiteral("李明"), true),
            StaffDeleteResult::Deleted);
  EXPECT_EQ(whereIs("3"), QString());
  EXPECT_EQ(scalar("select count(*) from users where User='李明'"), QStringLiteral("0"));
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::InService, QStringLiteral("2"), QStringLiteral("张伟"), false),
            StaffDeleteResult::Deleted);
  // Deleting member 2 by number leaves member 1, who shares the name 张伟.
  EXPECT_EQ(whereIs("1"), QStringLiteral("教员表"));
  EXPECT_EQ(scalar("select count(*) from users where User='张伟'"), QStringLiteral("1"));
  // A member that is gone is a failure.
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::InService, QStringLiteral("2"), QStringLiteral("张伟"), false),
            StaffDeleteResult::Failed);
  // None of these three calls, the failure included, sends a message through the prompt.
  EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(StaffMoves, TheLastSuperAdministratorAndHigherAccountsAreNotDeleted) {
  exec("insert into users (User,Level) values ('李明','1111')");
  // A level below the account's.
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::InService, QStringLiteral("3"), QStringLiteral("李明"), true),
            StaffDeleteResult::Refused);
  EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()});
  // A super administrator may not delete the last one either.
  state.user.levelText = QStringLiteral("1111");
  state.user.level = 1111;
  prompt.clear();
  // Even with the account flag false, the delete is refused while 李明 holds the only 1111 account.
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::InService, QStringLiteral("3"), QStringLiteral("李明"), false),
            StaffDeleteResult::Refused);
  EXPECT_EQ(prompt.messages(), QStringList{core::refusalMessage()});
  EXPECT_EQ(whereIs("3"), QStringLiteral("教员表"));
  // With a second super administrator it may.
  exec("insert into users (User,Level) values ('王校长','1111')");
  // Once 王校长 also holds 1111, the same delete succeeds and removes the account.
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::InService, QStringLiteral("3"), QStringLiteral("李明"), true),
            StaffDeleteResult::Deleted);
  EXPECT_EQ(scalar("select count(*) from users where User='李明'"), QStringLiteral("0"));
}

TEST_F(StaffMoves, LeftMembersAreDeletedFromTheirTable) {
  ASSERT_TRUE(moveOutOfService(state, prompt, StaffTable::Retired, QStringLiteral("2"), QDate(2024, 7, 1),
                               QStringLiteral("正常退休")));
  // Deleting with StaffTable::Retired removes the row from 退休表 only; member 1 in 教员表 is untouched.
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::Retired, QStringLiteral("2"), QStringLiteral("张伟"), false),
            StaffDeleteResult::Deleted);
  EXPECT_EQ(whereIs("2"), QString());
  EXPECT_EQ(whereIs("1"), QStringLiteral("教员表"));
  // ID 1 is not in 调离表, so the delete there fails and does not reach the row in 教员表.
  EXPECT_EQ(deleteStaff(state, prompt, StaffTable::Transferred, QStringLiteral("1"), QStringLiteral("张伟"), false),
            StaffDeleteResult::Failed);
  EXPECT_EQ(whereIs("1"), QStringLiteral("教员表"));
}

}  // namespace
}  // namespace sa::staff
