// Offices with their hidden menus, and the FTP server settings with the
// connection test against a small FTP server of the test's own.
#include <QTcpServer>
#include <QTcpSocket>

#include "app/core/account_ftp_service.h"
#include "app/core/account_office_service.h"
#include "tests/core/account_fixture.h"
#include "tests/support/fault_injection.h"

namespace sa::core {
namespace {

// Fixture with three offices inserted by id. The first and third carry the two names that may be
// neither renamed nor deleted. A 1110 account whose seeded office is the second one is logged in,
// and offices.load() fills the rows that every test indexes into.
class AccountOffices : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("insert into offices (id,name) values (1,'教研组长'),(2,'教务处'),(3,'备课组长')"));
    logIn(QStringLiteral("李主任"));
    ASSERT_TRUE(offices.load());
  }
  // Linear search of the loaded rows by exact name. It returns -1 when the name is not among them.
  int rowOf(const QString& name) {
    for (int i = 0; i < offices.rows().size(); ++i)
      if (offices.rows()[i].name == name) return i;
    return -1;
  }
  AccountOfficeService offices{state, prompt};
};

// Each case must fail and leave its own text in help(). The tests take the rows to follow id
// order, so row 0 and row 2 are the protected offices and row -1 means nothing is selected. The
// last case adds a character the column cannot store and expects that character named back in the
// message.
TEST_F(AccountOffices, NamesOfSpacesAndProtectedOfficesAreRefused) {
  const QString before = scalar(QStringLiteral("select group_concat(name order by id) from offices"));
  struct Case {
    const char* what;
    std::function<bool()> run;
    const char* help;
  };
  const Case cases[] = {
      {"add spaces", [&] { return offices.add(QStringLiteral(" 　 ")); }, "发生错误：\r\n\r\n请先填写处室名称！"},
      {"rename to spaces", [&] { return offices.rename(1, QStringLiteral("  ")); }, "发生错误：\r\n\r\n请先填写处室名称！"},
      {"rename unselected", [&] { return offices.rename(-1, QStringLiteral("总务处")); },
       "操作说明：\r\n\r\n你必须先选中处室,然后删除。"},
      {"rename protected", [&] { return offices.rename(0, QStringLiteral("总务处")); },
       "操作说明：\r\n\r\n教研组长或备课组长不能修改名称。"},
      {"delete protected", [&] { return offices.remove(2); }, "操作说明：\r\n\r\n教研组长或备课组长不能删除。"},
      {"hide unselected", [&] { return offices.hideMenu(-1, QStringLiteral("工资管理")); },
       "操作说明：\r\n你必须先选中处室,然后添加。"},
      {"hide nothing", [&] { return offices.hideMenu(1, QString()); }, "操作说明：\r\n你必须先选中菜单名称,然后添加。"},
      {"unstorable", [&] { return offices.add(QStringLiteral("后勤😀")); },
       "发生错误：\r\n\r\n“处室名称”中有不能保存的字符：😀\r\n\r\n请删除这些字符或改用其他写法后再保存。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.run());
    EXPECT_EQ(offices.help(), QString::fromUtf8(c.help));
  }
  // Comparing the joined names before and after proves that none of the refused calls wrote to the
  // table.
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(name order by id) from offices")), before);
}

TEST_F(AccountOffices, RenameCarriesOverToAccountsAndStaffInOneTransaction) {
  // Two accounts and one staff row join the second office, so together with the seeded 1110
  // account three accounts and two staff rows carry its name.
  exec(QStringLiteral("update users set Office='教务处' where User in ('王老师','周老师')"));
  exec(QStringLiteral("update 教员表 set Office='教务处' where Name='王老师'"));
  const int row = rowOf(QStringLiteral("教务处"));
  {
    // The trigger makes every update of the staff table fail, so the rename cannot finish. The
    // checks inside this block expect the account and office updates to be undone along with it,
    // as one transaction.
    test::FaultTrigger fault(QStringLiteral("教员表"), test::Statement::Update, test::FaultAction::Fail);
    ASSERT_TRUE(fault.installed());
    EXPECT_FALSE(offices.rename(row, QStringLiteral("教务 处")));
    EXPECT_EQ(offices.help(), QStringLiteral("发生错误：\r\n\r\n修改教务处失败！"));
    // 3 is the seeded 1110 account plus the two moved at the start, so none of them was renamed.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from users where Office='教务处'")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select name from offices where id=2")), QStringLiteral("教务处"));
  }
  // The trigger is removed when the block ends, so the same row can now be renamed.
  ASSERT_TRUE(offices.rename(row, QStringLiteral("教学处")));
  EXPECT_EQ(scalar(QStringLiteral("select name from offices where id=2")), QStringLiteral("教学处"));
  EXPECT_EQ(scalar(QStringLiteral("select group_concat(User order by User) from users where Office='教学处'")),
            QStringLiteral("李主任,王老师,周老师"));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 教员表 where Office='教学处'")), QStringLiteral("2"));
  // The logged-in account belongs to the renamed office, so the office held in the shared state
  // must follow as well.
  EXPECT_EQ(state.user.office, QStringLiteral("教学处"));
}

TEST_F(AccountOffices, AddHideDeleteAndQuotes) {
  // Both the outer and the inner spaces are dropped, as the lookup of the joined form on the next
  // line shows. The quote must reach the database intact.
  ASSERT_TRUE(offices.add(QStringLiteral(" O'Brien 组 ")));
  const int row = rowOf(QStringLiteral("O'Brien组"));
  ASSERT_GE(row, 0);
  EXPECT_TRUE(offices.hideMenu(row, QStringLiteral("工资管理")));
  EXPECT_TRUE(offices.hideMenu(row, QStringLiteral("办公管理")));
  // A menu already in the list is refused, and the refusal leaves the help text checked below.
  EXPECT_FALSE(offices.hideMenu(row, QStringLiteral("工资管理")));
  EXPECT_EQ(offices.help(), QStringLiteral("操作说明：\r\n您选中的菜单已经添加到数据表中去了。"));
  // Hidden menus are stored as one '|'-joined string in the order they were added. The query
  // escapes the quote with a backslash.
  EXPECT_EQ(scalar(QStringLiteral("select hiddenmenu from offices where name='O\\'Brien组'")),
            QStringLiteral("工资管理|办公管理"));
  EXPECT_TRUE(offices.clearHidden(row));
  // After clearHidden the column reads back as an empty string.
  EXPECT_EQ(scalar(QStringLiteral("select hiddenmenu from offices where name='O\\'Brien组'")), QString());
  EXPECT_TRUE(offices.remove(row));
  // Back to the three offices inserted in SetUp.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from offices")), QStringLiteral("3"));
}

// A tiny FTP server: greets, takes one user and password, answers PASV.
class FakeFtp : public QObject {
 public:
  // listen() with no port lets the system pick a free one, which the tests read back through
  // serverPort().
  FakeFtp() {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* s = server.nextPendingConnection();
      // A multi-line greeting: the '220-' line continues and the '220 ' line ends it, so the
      // client must read past the first line.
      s->write("220-Welcome\r\n220 ready\r\n");
      connect(s, &QTcpSocket::readyRead, s, [this, s] {
        // Several commands can arrive in one read. Each complete line is recorded trimmed and then
        // answered.
        while (s->canReadLine()) {
          const QByteArray line = s->readLine().trimmed();
          lines << QString::fromLatin1(line);
          if (line.startsWith("USER")) s->write("331 password please\r\n");
          else if (line == "PASS " + password) s->write("230 logged in\r\n");
          else if (line.startsWith("PASS")) s->write("530 wrong\r\n");
          else if (line == "PASV") s->write("227 Entering Passive Mode (127,0,0,1,4,1)\r\n");
          else if (line == "QUIT") s->write("221 bye\r\n");
        }
      });
    });
  }
  QTcpServer server;
  QByteArray password = "secret";
  QStringList lines;
};

class AccountFtp : public AccountTest {
 protected:
  // Valid settings used as the base. The quote and backslash in user and password exercise
  // escaping, and passive is false so that load must bring false back.
  FtpSettings settings() {
    FtpSettings s;
    s.server = QStringLiteral("ftp.school.cn");
    s.user = QStringLiteral("up'load");
    s.password = QStringLiteral("p\\w'd");
    s.port = QStringLiteral("2121");
    s.passive = false;
    return s;
  }
  AccountFtpService ftp{state, prompt};
};

TEST_F(AccountFtp, EveryFieldIsCheckedBeforeAnythingIsWritten) {
  logIn(QStringLiteral("张校长"));
  // The hex of the joined columns catches any byte change in the stored row, whether enciphered or
  // not.
  const QString before = scalar(QStringLiteral("select hex(concat(server,user,password,port)) from ftpserver"));
  struct Case {
    void (*change)(FtpSettings&);
    const char* message;
  };
  const Case cases[] = {
      {[](FtpSettings& s) { s.server.clear(); }, "FTP服务器地址不能留空"},
      {[](FtpSettings& s) { s.server = QStringLiteral("ftp. school"); }, "FTP服务器地址不能留空"},
      {[](FtpSettings& s) { s.user.clear(); }, "FTP服务器用户不能留空"},
      {[](FtpSettings& s) { s.user = QStringLiteral("a　b"); }, "FTP服务器用户不能留空"},
      {[](FtpSettings& s) { s.password.clear(); }, "FTP服务器密码不能留空"},
      {[](FtpSettings& s) { s.port.clear(); }, "请输入端口数值"},
      {[](FtpSettings& s) { s.port = QStringLiteral("x1"); }, "请输入端口数值"},
      {[](FtpSettings& s) { s.server = QStringLiteral("www.school.cn"); }, "FTP服务器地址不包含FTP字符。"},
  };
  // Each case starts from the valid settings with one field spoiled and expects exactly one
  // message. An inner space, including a full-width one, fails like an empty field.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompt.clear();
    FtpSettings s = settings();
    c.change(s);
    EXPECT_FALSE(ftp.save(s));
    EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.message)});
  }
  EXPECT_EQ(scalar(QStringLiteral("select hex(concat(server,user,password,port)) from ftpserver")), before);
}

TEST_F(AccountFtp, SettingsAreStoredEncipheredAndTheRowComesBack) {
  logIn(QStringLiteral("张校长"));
  // With the row deleted, save must create it, and the read below expects it at id 1.
  exec(QStringLiteral("delete from ftpserver"));
  ASSERT_TRUE(ftp.save(settings()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("FTP服务器设置成功。")});
  // The stored server differs from the plain text, so it is not kept as typed.
  EXPECT_NE(scalar(QStringLiteral("select server from ftpserver where id=1")), QStringLiteral("ftp.school.cn"));
  FtpSettings back;
  ASSERT_TRUE(ftp.load(&back));
  EXPECT_EQ(back.server, QStringLiteral("ftp.school.cn"));
  EXPECT_EQ(back.user, QStringLiteral("up'load"));
  EXPECT_EQ(back.password, QStringLiteral("p\\w'd"));
  EXPECT_EQ(back.port, QStringLiteral("2121"));
  EXPECT_FALSE(back.passive);
  // For one field the cipher is its own inverse: applied twice it returns the input. Changing the
  // field changes the result.
  EXPECT_EQ(ftpCipher(FtpField::User, ftpCipher(FtpField::User, "abc")), QByteArray("abc"));
  EXPECT_NE(ftpCipher(FtpField::User, "abc"), ftpCipher(FtpField::Password, "abc"));
}

TEST_F(AccountFtp, AFailedWriteIsNotReportedAsSuccess) {
  logIn(QStringLiteral("张校长"));
  // The trigger rejects only updates that change the password, so save is expected to update the
  // existing row and must report the rejection.
  test::FaultTrigger fault(QStringLiteral("ftpserver"), test::Statement::Update, test::FaultAction::Fail,
                           QStringLiteral("NEW.password<>OLD.password"));
  ASSERT_TRUE(fault.installed());
  EXPECT_FALSE(ftp.save(settings()));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("FTP服务器设置失败。")});
  // The server column, empty in the test database, stays empty, so the rejected statement wrote
  // nothing.
  EXPECT_EQ(scalar(QStringLiteral("select length(server) from ftpserver where id=1")), QStringLiteral("0"));
}

TEST_F(AccountFtp, OnlySuperAdministratorsSeeOrChangeTheSettings) {
  // A 1110 and a 1100 account. Each of the three calls must refuse with the same message, so each
  // pass expects three identical messages before the prompt is cleared.
  for (const char* actor : {"李主任", "王老师"}) {
    logIn(QString::fromUtf8(actor));
    FtpSettings s;
    EXPECT_FALSE(ftp.load(&s));
    EXPECT_FALSE(ftp.save(settings()));
    EXPECT_FALSE(ftp.testConnection(settings(), 100));
    EXPECT_EQ(prompt.messages(), QStringList(3, refusalMessage()));
    prompt.clear();
  }
}

TEST_F(AccountFtp, ConnectionTestLogsInToTheServer) {
  logIn(QStringLiteral("张校长"));
  // The fake server lives for this test only, and its loopback port replaces the configured one.
  FakeFtp server;
  ASSERT_TRUE(server.server.isListening());
  FtpSettings s;
  s.server = QStringLiteral("127.0.0.1");
  s.user = QStringLiteral("up");
  s.password = QStringLiteral("secret");
  s.port = QString::number(server.server.serverPort());
  s.passive = true;
  EXPECT_TRUE(ftp.testConnection(s, 3000));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("连接成功。")});
  EXPECT_EQ(server.lines, (QStringList{QStringLiteral("USER up"), QStringLiteral("PASS secret"), QStringLiteral("PASV"),
                                       QStringLiteral("QUIT")}));
  // Both failures, a rejected password and a port with no listener, are expected to add no message
  // to the prompt.
  prompt.clear();
  s.password = QStringLiteral("wrong");
  EXPECT_FALSE(ftp.testConnection(s, 3000));
  s.port = QStringLiteral("1");  // nothing listens there
  EXPECT_FALSE(ftp.testConnection(s, 3000));
  EXPECT_TRUE(prompt.messages().isEmpty());
}

}  // namespace
}  // namespace sa::core
