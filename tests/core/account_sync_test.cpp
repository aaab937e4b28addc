// "更新管理员": accounts follow the staff table in one transaction, and the
// synchronisation never leaves the school without a super administrator nor
// deletes the account that runs it.
#include "app/core/account_admin_service.h"
#include "app/core/account_user_service.h"
#include "tests/core/account_fixture.h"
#include "tests/support/fault_injection.h"

namespace sa::core {
namespace {

// One line per step, joined with CRLF. A successful run shows exactly this text, with a further
// note appended only when some account was not raised.
const QString kSuccess = QStringLiteral(
    "成功更新管理员权限！\r\n成功更新用户表班主任信息！\r\n成功更新用户表用户任课信息\r\n更新所有用户班级任课情况成功！");

class AccountSync : public AccountTest {
 protected:
  // Queues a yes answer for the question synchronise may ask. A fresh AccountUserService is made
  // on each call, so nothing carries over between runs but the database.
  bool sync() {
    prompt.answer(true);
    return AccountUserService(state, prompt).synchronise();
  }
  // Only Subject1T and Subject5T get teachers, and teacher5 may be left empty. The values are
  // spliced into the SQL with arg, so names used here must not contain a quote.
  void classRow(const QString& cls, const QString& grade, const QString& id, const QString& tutor,
                const QString& teacher1, const QString& teacher5 = {}) {
    exec(QStringLiteral("insert into 班级表 (Class,GradeID,ClassID,ClassTutor,Subject1T,Subject5T) "
                        "values ('%1','%2','%3','%4','%5','%6')")
             .arg(cls, grade, id, tutor, teacher1, teacher5));
  }
};

// 陈校长 and 孙主任 lose their accounts because their staff rows are gone. 张校长 stays a super
// administrator, so the school still has one, and 李主任 keeps 1110.
TEST_F(AccountSync, AdministratorsAbsentFromTheStaffTableGoUnlessTheyAreTheLastSuper) {
  exec(QStringLiteral("delete from 教员表 where Name in ('陈校长','孙主任')"));
  logIn(QStringLiteral("张校长"));
  ASSERT_TRUE(sync());
  EXPECT_EQ(prompt.messages(), QStringList{kSuccess});
  EXPECT_FALSE(exists(QStringLiteral("陈校长")));
  EXPECT_FALSE(exists(QStringLiteral("孙主任")));
  EXPECT_EQ(level(QStringLiteral("张校长")), QStringLiteral("1111"));
  EXPECT_EQ(level(QStringLiteral("李主任")), QStringLiteral("1110"));
}

// Each refusing case must leave the whole database as the snapshot took it and show a single
// message that begins with the case's failure text. The case with no failure text is expected to
// succeed.
TEST_F(AccountSync, RefusedWhenItWouldLockTheSchoolOut) {
  struct Case {
    const char* what;
    const char* staffDelete;  // which staff rows go before the run
    const char* actor;
    const char* failure;
  };
  const Case cases[] = {
      {"empty staff table", "delete from 教员表", "张校长", "用户表表和教员表同步失败！"},
      {"own account absent", "delete from 教员表 where Name='张校长'", "张校长", "用户表表和教员表同步失败！"},
      {"no super administrator in the staff table", "update 教员表 set Level='100'", "张校长", "更新管理员权限失败！"},
      {"staff table without either super", "delete from 教员表 where Name in ('张校长','陈校长')", "李主任",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    // The staff rows change before logIn, so the acting account itself may be missing from the
    // staff table.
    exec(QString::fromUtf8(c.staffDelete));
    logIn(QString::fromUtf8(c.actor));
    const QString before = snapshot();
    if (!c.failure) {
      // Below 1111 super administrators are left as they are: nothing to refuse.
      EXPECT_TRUE(sync());
      EXPECT_TRUE(exists(QStringLiteral("张校长")));
      EXPECT_EQ(level(QStringLiteral("陈校长")), QStringLiteral("1111"));
      prompt.clear();
      continue;
    }
    EXPECT_FALSE(sync());
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages().first().startsWith(QString::fromUtf8(c.failure))) << prompt.messages().first().toStdString();
    prompt.clear();
  }
}

// 新主任 is made an administrator through the add form, and 赵干事 is raised by level code "2", which is
// expected to be 1100. The sync must keep both levels rather than copy the staff table's lower
// ones.
TEST_F(AccountSync, AdministratorsAddedOnThePagesKeepTheirLevel) {
  staff(QStringLiteral("新主任"));  // the staff table's default level, 100
  logIn(QStringLiteral("张校长"));
  AccountAdminService admins(state, prompt);
  ASSERT_TRUE(admins.load());
  ASSERT_TRUE(admins.save(AccountAdminService::FormMode::Add, QString(), QStringLiteral("新主任"),
                          QStringLiteral("abc123"), QStringLiteral("abc123"), {true, true, true, false}));
  ASSERT_TRUE(AccountUserService(state, prompt).setLevelCode(QStringLiteral("赵干事"), QStringLiteral("2")));
  ASSERT_TRUE(sync());
  EXPECT_EQ(level(QStringLiteral("新主任")), QStringLiteral("1110"));
  EXPECT_EQ(level(QStringLiteral("赵干事")), QStringLiteral("1100"));
  EXPECT_EQ(level(QStringLiteral("张校长")), QStringLiteral("1111"));
}

// Staff levels 1111 and 9999 yield only 1100, and 1110 yields 1000. 陈校长's account outlives its
// staff row because the run is made by 李主任, who is below 1111.
TEST_F(AccountSync, Below1111TheStaffTableNeitherMakesNorRemovesSuperAdministrators) {
  exec(QStringLiteral("update 教员表 set Level='1111' where Name='周老师'"));
  exec(QStringLiteral("update 教员表 set Level='9999' where Name='王老师'"));
  exec(QStringLiteral("update 教员表 set Level='1110' where Name='赵干事'"));
  exec(QStringLiteral("delete from 教员表 where Name='陈校长'"));
  logIn(QStringLiteral("李主任"));
  ASSERT_TRUE(sync());
  EXPECT_EQ(level(QStringLiteral("周老师")), QStringLiteral("1100"));
  EXPECT_EQ(level(QStringLiteral("王老师")), QStringLiteral("1100"));
  EXPECT_EQ(level(QStringLiteral("赵干事")), QStringLiteral("1000"));  // nor an administrator
  EXPECT_TRUE(exists(QStringLiteral("陈校长")));
}

// Raising is not copied from the staff table, but lowering is. 王老师 drops to 1000 and 陈校长 to 1110,
// while 钱老师, 李主任 and 赵干事 stay where they were. Those three are named in the appended note.
TEST_F(AccountSync, NoAccountIsRaisedAbove1100OnlyAnAdministratorRaisesIt) {
  // Registered at the login page while the staff row said 1100; the row now
  // says 1111 (or the registration happened before the refusal existed).
  staff(QStringLiteral("钱老师"), QStringLiteral("1111"), QStringLiteral("校长室"));
  exec(QStringLiteral("insert into users (User,Level) values ('钱老师','1100')"));
  exec(QStringLiteral("update 教员表 set Level='1111' where Name='李主任'"));
  // The leading space keeps this value from counting as 1110, so 赵干事 ends at 1000, yet the account
  // still appears among those not raised.
  exec(QStringLiteral("update 教员表 set Level=' 1110' where Name='赵干事'"));
  exec(QStringLiteral("update 教员表 set Level='1000' where Name='王老师'"));  // lowering still follows
  exec(QStringLiteral("update 教员表 set Level='1110' where Name='陈校长'"));
  logIn(QStringLiteral("张校长"));
  ASSERT_TRUE(sync());
  EXPECT_EQ(level(QStringLiteral("钱老师")), QStringLiteral("1100"));
  EXPECT_EQ(level(QStringLiteral("李主任")), QStringLiteral("1110"));
  EXPECT_EQ(level(QStringLiteral("赵干事")), QStringLiteral("1000"));
  EXPECT_EQ(level(QStringLiteral("王老师")), QStringLiteral("1000"));
  EXPECT_EQ(level(QStringLiteral("陈校长")), QStringLiteral("1110"));
  // Office still follows the staff row even though the level does not.
  EXPECT_EQ(scalar(QStringLiteral("select Office from users where User='钱老师'")), QStringLiteral("校长室"));
  EXPECT_EQ(prompt.messages(),
            QStringList{kSuccess + QStringLiteral("\r\n教员表中权限更高的用户未被提升为管理员：李主任、钱老师、赵干事"
                                                  "\r\n如需提升，请在“普通管理员资料修改”中设置。")});

  // An administrator raises the account on purpose; the next run keeps it.
  ASSERT_TRUE(AccountUserService(state, prompt).setLevelCode(QStringLiteral("钱老师"), QStringLiteral("4")));
  prompt.clear();
  ASSERT_TRUE(sync());
  EXPECT_EQ(level(QStringLiteral("钱老师")), QStringLiteral("1111"));
  EXPECT_FALSE(prompt.messages().first().contains(QStringLiteral("钱老师")));
}

// 王老师 teaches Subject1 in 初一1班 and Subject5 in 初二3班, but tutors no class any more. 周老师 tutors 初一1班
// and teaches in 初二3班. 赵干事 teaches nowhere, so the stale lists are cleared.
TEST_F(AccountSync, TutorsAndTeachingListsAreRebuiltFormerTutorsLoseTheirClass) {
  exec(QStringLiteral("update users set ClassTutor='初一1班' where User='王老师'"));
  exec(QStringLiteral("update users set GradeID='<9<',Class='<旧班<',ClassID='<9<' where User='赵干事'"));
  classRow(QStringLiteral("初一1班"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("周老师"),
           QStringLiteral("王老师"));
  classRow(QStringLiteral("初二3班"), QStringLiteral("2"), QStringLiteral("3"), QString(), QStringLiteral("周老师"),
           QStringLiteral("王老师"));
  logIn(QStringLiteral("张校长"));
  ASSERT_TRUE(sync());
  auto row = [this](const QString& n) {
    return scalar(QStringLiteral("select concat_ws('|',ClassTutor,GradeID,Class,ClassID) from users where User='%1'").arg(n));
  };
  // The two classes of 王老师 become comma-joined lists in class order: grades <1<,<2<, classes
  // <初一1班<,<初二3班<, ids <1<,<3<. The tutor field is empty.
  EXPECT_EQ(row(QStringLiteral("王老师")), QStringLiteral("|<1<,<2<|<初一1班<,<初二3班<|<1<,<3<"));
  EXPECT_EQ(row(QStringLiteral("周老师")), QStringLiteral("初一1班|<2<|<初二3班<|<3<"));
  EXPECT_EQ(row(QStringLiteral("赵干事")), QStringLiteral("|||"));
}

// The trigger fails only the update that changes 赵干事's Class, which comes after 孙主任's account has
// already been deleted. The unchanged snapshot therefore shows the deletion being rolled back as
// well.
TEST_F(AccountSync, AFailingStepUndoesEverything) {
  exec(QStringLiteral("delete from 教员表 where Name='孙主任'"));
  exec(QStringLiteral("update users set ClassTutor='初一1班' where User='王老师'"));
  exec(QStringLiteral("update users set Class='<旧班<' where User='赵干事'"));
  logIn(QStringLiteral("张校长"));
  const QString before = snapshot();
  // The teaching lists of the last account fail after the deletes went through.
  test::FaultTrigger fault(QStringLiteral("users"), test::Statement::Update, test::FaultAction::Fail,
                           QStringLiteral("NEW.User='赵干事' and NEW.Class<>OLD.Class"));
  ASSERT_TRUE(fault.installed()) << fault.error().toStdString();
  EXPECT_FALSE(sync());
  EXPECT_EQ(snapshot(), before);
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_TRUE(prompt.messages().first().contains(QStringLiteral("更新用户赵干事班级任课情况失败！")))
      << prompt.messages().first().toStdString();
}

}  // namespace
}  // namespace sa::core
