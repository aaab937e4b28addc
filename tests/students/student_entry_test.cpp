// Entering and correcting pupils: the codes of added pupils, the warnings that
// never block a save, the insert and update, the photo, and the entry window
// driven through its controls.
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>

#include "app/students/student_entry_service.h"
#include "app/students/student_entry_window.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/widget_helpers.h"

namespace sa::students {
namespace {

using test::PupilRow;
using ui::Icon;
using ui::ScriptedPrompt;

// The success message ends with a blank line, and every warning is appended after it, so tests
// compare against kOk plus the expected warnings.
const QString kOk = QStringLiteral("保存学生信息成功！\r\n\r\n");
// An 18-character identity number. Tests use it where one pupil's stored number must collide with
// another's, or where a number is cut short to draw the length warning.
const QString kId18 = QStringLiteral("33070220110901123X");

// Fixture for the entry service: three classes in grades 1 to 3, each numbered class 1. Only the
// first class has a tutor and category 理本, which an insert copies into the pupil's row.
class EntryService : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    // Arguments are class name, GradeID and ClassID, then tutor and category.
    school.addClass(QStringLiteral("初中1年级1班"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("王老师"),
                    QStringLiteral("理本"));
    school.addClass(QStringLiteral("初中2年级1班"), QStringLiteral("2"), QStringLiteral("1"));
    school.addClass(QStringLiteral("初中3年级1班"), QStringLiteral("3"), QStringLiteral("1"));
  }
  // A fresh identity number each time, so no pupil draws the duplicate warning
  // unless a test asks for it.
  static QString freshId() {
    // Static, so the counter runs on across every test in the process, and no two calls ever
    // return the same number.
    static int n = 0;
    // 13 fixed characters plus n padded to five digits make 18; the first call gives
    // "330702201109000001".
    return QStringLiteral("3307022011090%1").arg(++n, 5, 10, QLatin1Char('0'));
  }
  // Default arguments are evaluated at each call, so every pupil built without an identity number
  // draws a fresh one from freshId. The remaining fields are filled so that only the tested ones
  // vary.
  static PupilRecord pupil(const QString& name, const QString& number = QStringLiteral("2024101"),
                           const QString& idCard = freshId()) {
    PupilRecord r;
    r.name = name;
    r.studentNumber = number;
    r.idCardNo = idCard;
    r.sex = QStringLiteral("男");
    r.nationality = QStringLiteral("汉族");
    r.birthday = QStringLiteral("2011年9月1日");
    r.entranceDate = QStringLiteral("2024年9月1日");
    return r;
  }
  // Passes the fixture's photo, so a photo marked pending there is consumed by the next add.
  SaveOutcome add(const QString& cls, const PupilRecord& r) { return addPupil(db, prompt, cls, r, photo); }
  // Counts every pupil in the table, across all classes.
  int pupils() { return school.count(QStringLiteral("select count(*) from 学籍表")); }

  test::SchoolFixture school{db};
  ScriptedPrompt prompt;
  PendingPhoto photo;
};

// The code is one more than the highest numeric PersonalCode in the pupil's grade. The class of
// grade 1 gives 1, then 2, while grade 2 starts again at 1.
TEST_F(EntryService, AnAddedPupilGetsOneMoreThanTheHighestCodeOfHisGrade) {
  EXPECT_EQ(add(QStringLiteral("初中1年级1班"), pupil(QStringLiteral("甲"))).code, QStringLiteral("1"));
  EXPECT_EQ(add(QStringLiteral("初中1年级1班"), pupil(QStringLiteral("乙"))).code, QStringLiteral("2"));
  // Another grade counts on its own.
  EXPECT_EQ(add(QStringLiteral("初中2年级1班"), pupil(QStringLiteral("丙"))).code, QStringLiteral("1"));
  // Codes of different lengths: as text "9" would be the highest.
  for (const char* code : {"9", "10"})
    school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中3年级1班"), QString::fromUtf8(code),
                                                       QStringLiteral("男"), QString::fromUtf8(code)));
  // Grade 3 already holds "9" and "10". Taken as numbers the highest is 10, so the new code is 11;
  // taken as text "9" would win and give 10, a code already in use.
  EXPECT_EQ(add(QStringLiteral("初中3年级1班"), pupil(QStringLiteral("丁"))).code, QStringLiteral("11"));
  EXPECT_EQ(school.value(QStringLiteral("select PersonalCode from 学籍表 where name='丁'")), QStringLiteral("11"));
}

// Every case saves a row and shows exactly one Information message: the success text followed by
// its warnings. The registry-number warning comes first, without a leading line break, while each
// identity warning is preceded by one.
TEST_F(EntryService, WarningsAreToldWithTheSuccessAndNeverBlockTheSave) {
  // A pupil of another class already holds kId18, so the duplicate-identity warning compares
  // across classes.
  school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中2年级1班"), QStringLiteral("已有"), QStringLiteral("女"),
                                                     QStringLiteral("1"), {{QStringLiteral("IDcardNo"), kId18}}));
  struct Case {
    const char* what;
    QString number, idCard, warnings;
  };
  // One character short of 18, which draws the wrong-number warning; any 18 characters pass,
  // letters included.
  const QString id17 = kId18.left(17);
  const Case cases[] = {
      {"all present", QStringLiteral("2024101"), freshId(), QString()},
      {"18 characters of any kind pass", QStringLiteral("2024101"), QStringLiteral("abcdefghijklmnopqr"), QString()},
      {"17 characters", QStringLiteral("2024101"), id17, QStringLiteral("\r\n您输错了身份证号码！！")},
      {"no identity number", QStringLiteral("2024101"), QString(), QStringLiteral("\r\n请输入学生的身份证号码！")},
      {"no registry number", QString(), freshId(), QStringLiteral("请输入学生的学号！")},
      {"the same identity number", QStringLiteral("2024101"), kId18, QStringLiteral("\r\n身份证号码雷同！")},
      {"nothing at all", QStringLiteral("  "), QString(),
       QStringLiteral("请输入学生的学号！\r\n请输入学生的身份证号码！")},
  };
  // Rows present before the loop; each case must add exactly one.
  int n = pupils();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompt.clear();
    const SaveOutcome o = add(QStringLiteral("初中1年级1班"), pupil(QStringLiteral("新生"), c.number, c.idCard));
    EXPECT_EQ(o.status, SaveOutcome::Status::Saved);
    EXPECT_EQ(pupils(), ++n);
    ASSERT_EQ(prompt.shown().size(), 1u);
    // The whole text is compared, so a warning in the wrong order or with the wrong line break
    // fails.
    EXPECT_EQ(prompt.last().text, kOk + c.warnings);
    EXPECT_EQ(prompt.last().icon, Icon::Information);
  }
}

// A name of ASCII and full-width spaces only counts as missing, with its own padded text and the
// title 提示. An empty class and a class absent from 班级表 both give NoClass, and none of the three
// writes a row.
TEST_F(EntryService, ANameIsRequiredAndAClassMustExist) {
  EXPECT_EQ(add(QStringLiteral("初中1年级1班"), pupil(QStringLiteral(" 　 "))).status, SaveOutcome::Status::NameMissing);
  EXPECT_EQ(prompt.last().text, QStringLiteral("    请输入学生的姓名！    "));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  EXPECT_EQ(add(QString(), pupil(QStringLiteral("甲"))).status, SaveOutcome::Status::NoClass);
  EXPECT_EQ(prompt.last().text, QStringLiteral("请先选择学生所在的班级！"));
  EXPECT_EQ(add(QStringLiteral("已删除的班"), pupil(QStringLiteral("甲"))).status, SaveOutcome::Status::NoClass);
  EXPECT_EQ(pupils(), 0);
}

// A full round trip. Every form field comes back unchanged through readPupil, found by class, name
// and the returned code, including a quote and a backslash in the name and a line break in the
// comment.
TEST_F(EntryService, TheInsertStoresTheFormTheClassNumbersAndEmptyScores) {
  PupilRecord r = pupil(QStringLiteral("欧'阳\\娜"));
  r.sn = QStringLiteral("G33070220110901123X");
  r.sex = QStringLiteral("女");
  r.position = QStringLiteral("班长");
  r.homeAddress = QStringLiteral("金华市人民路1号");
  r.telephone = QStringLiteral("0579-82000001");
  r.residence = QStringLiteral("浙江金华");
  r.nativePlace = QStringLiteral("浙江省金华市");
  r.parentA = QStringLiteral("父亲");
  r.nameOfParentA = QStringLiteral("欧阳建国");
  r.workPlaceOfParentA = QStringLiteral("机械厂");
  r.telephoneOfParentA = QStringLiteral("13500000001");
  r.parentB = QStringLiteral("奶奶");
  r.nameOfParentB = QStringLiteral("李秀英");
  r.workPlaceOfParentB = QStringLiteral("务农");
  r.telephoneOfParentB = QStringLiteral("13600000002");
  r.comment = QStringLiteral("第一行\n第二行");
  r.generalComment = QStringLiteral("优秀");
  const SaveOutcome o = add(QStringLiteral("初中1年级1班"), r);
  ASSERT_EQ(o.status, SaveOutcome::Status::Saved);

  // back.id must match the id the save returned, so readPupil found this very row.
  const LoadedPupil back = readPupil(db, QStringLiteral("初中1年级1班"), r.name, o.code);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.id, o.id);
  const PupilRecord& b = back.record;
  EXPECT_EQ(QStringList({b.name, b.sn, b.sex, b.position, b.homeAddress, b.telephone, b.residence, b.nativePlace,
                         b.parentA, b.nameOfParentA, b.workPlaceOfParentA, b.telephoneOfParentA, b.parentB,
                         b.nameOfParentB, b.workPlaceOfParentB, b.telephoneOfParentB, b.comment, b.generalComment,
                         b.birthday, b.entranceDate, b.idCardNo, b.studentNumber}),
            QStringList({r.name, r.sn, r.sex, r.position, r.homeAddress, r.telephone, r.residence, r.nativePlace,
                         r.parentA, r.nameOfParentA, r.workPlaceOfParentA, r.telephoneOfParentA, r.parentB,
                         r.nameOfParentB, r.workPlaceOfParentB, r.telephoneOfParentB, r.comment, r.generalComment,
                         r.birthday, r.entranceDate, r.idCardNo, r.studentNumber}));
  // The id returned by the save is text and goes straight into the SQL.
  db::Result row = db.query(QStringLiteral("select * from 学籍表 where ID=") + o.id);
  ASSERT_TRUE(row.ok());
  // Columns outside the form: the class numbers and TypeOfClass come from the class row, and
  // leaving date and cause are "-". Score columns such as MidTerm1 and TermEnd20 stay NULL, and
  // Morality starts at "2".
  EXPECT_EQ(row.value(QStringLiteral("ClassID")), QStringLiteral("1"));
  EXPECT_EQ(row.value(QStringLiteral("GradeID")), QStringLiteral("1"));
  EXPECT_EQ(row.value(QStringLiteral("TypeOfClass")), QStringLiteral("理本"));
  EXPECT_EQ(row.value(QStringLiteral("LeavingDate")), QStringLiteral("-"));
  EXPECT_EQ(row.value(QStringLiteral("LeavingCause")), QStringLiteral("-"));
  EXPECT_TRUE(row.isNull(QStringLiteral("MidTerm1")));
  EXPECT_TRUE(row.isNull(QStringLiteral("TermEnd20")));
  EXPECT_EQ(row.value(QStringLiteral("Morality")), QStringLiteral("2"));
}

// The photo is written by row ID, so the other grade's pupil with the same code 1 keeps a NULL
// photo. The success text gains the photo line, pending is cleared after the save, and the next
// pupil is saved without a photo.
TEST_F(EntryService, APendingPhotoGoesToTheNewRowOnlyAndIsThenDropped) {
  // The first pupil of grade 1 gets code 1, which a pupil of grade 2 already has.
  const QString other = school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中2年级1班"), QStringLiteral("别人"),
                                                                           QStringLiteral("女"), QStringLiteral("1")));
  photo.pending = true;
  // Any bytes will do; the service stores them as given and the test reads the same text back.
  photo.bytes = QByteArray("GIF89a-picture-bytes");
  const SaveOutcome o = add(QStringLiteral("初中1年级1班"), pupil(QStringLiteral("甲")));
  ASSERT_EQ(o.code, QStringLiteral("1"));
  EXPECT_EQ(prompt.last().text, kOk + QStringLiteral("\r\n保存照片数据成功！"));
  EXPECT_EQ(school.value(QStringLiteral("select Photo from 学籍表 where ID=") + o.id), QStringLiteral("GIF89a-picture-bytes"));
  EXPECT_EQ(school.value(QStringLiteral("select Photo is null from 学籍表 where ID=") + other), QStringLiteral("1"));
  EXPECT_FALSE(photo.pending);

  const SaveOutcome next = add(QStringLiteral("初中1年级1班"), pupil(QStringLiteral("乙")));
  EXPECT_EQ(prompt.last().text, kOk);
  EXPECT_EQ(school.value(QStringLiteral("select Photo is null from 学籍表 where ID=") + next.id), QStringLiteral("1"));
}

// The update targets the row by ID, so a pupil with the same code in another grade keeps its name.
// TypeOfClass reads the class's 理本 afterwards. A 15-character identity number warns with a single
// exclamation mark here, where the add's warning has two.
TEST_F(EntryService, AnUpdateRewritesThePupilsRowOnly) {
  const QString mine = school.addPupil(QStringLiteral("学籍表"),
                                       PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"),
                                                QStringLiteral("1"), {{QStringLiteral("IDcardNo"), kId18}}));
  const QString twin = school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中2年级1班"), QStringLiteral("乙"),
                                                                          QStringLiteral("女"), QStringLiteral("1")));
  PupilRecord r = pupil(QStringLiteral("甲改"), QStringLiteral("77"), kId18.left(15));
  const SaveOutcome o = updatePupil(db, prompt, QStringLiteral("初中1年级1班"), QStringLiteral("1"), mine, r, photo);
  ASSERT_EQ(o.status, SaveOutcome::Status::Saved);
  EXPECT_EQ(prompt.last().text, kOk + QStringLiteral("\r\n您输错了身份证号码！"));
  EXPECT_EQ(school.value(QStringLiteral("select concat(name,'/',StudentNumber,'/',IDcardNo,'/',TypeOfClass) from 学籍表 where ID=") + mine),
            QStringLiteral("甲改/77/") + kId18.left(15) + QStringLiteral("/理本"));
  EXPECT_EQ(school.value(QStringLiteral("select name from 学籍表 where ID=") + twin), QStringLiteral("乙"));

  prompt.clear();
  // An empty identity number warns that it is missing; the save still goes through.
  r.idCardNo.clear();
  updatePupil(db, prompt, QStringLiteral("初中1年级1班"), QStringLiteral("1"), mine, r, photo);
  EXPECT_EQ(prompt.last().text, kOk + QStringLiteral("\r\n请输入学生的身份证号码！"));
}

// A lenient server would clip these or store "?" and report success: the
// service refuses them first, naming the field, and writes nothing.
TEST_F(EntryService, TextTheColumnsCannotHoldIsRefusedBeforeAnythingIsWritten) {
  // Lives for the whole test, and the connection is opened again after it exists.
  const test::LenientServer lenient;
  ASSERT_TRUE(db.open(test::serverParams(QStringLiteral("didododederaz"))));
  const QString mine = school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"),
                                                                          QStringLiteral("男"), QStringLiteral("1")));
  // Reads the three columns the cases change; each refusal must leave them exactly as before.
  const QString stored = QStringLiteral("select concat(name,'/',HomeAddress,'/',nationality) from 学籍表 where ID=") + mine;
  const QString before = school.value(stored);
  const QString tail = QStringLiteral("\r\n\r\n请删除这些字符或改用其他写法后再保存。");
  // Each case breaks one field of an otherwise good pupil. Characters a column cannot hold are
  // listed separated by spaces, and a lone surrogate is shown as its code point. Too long a text
  // is reported with the limit and the actual count, without the closing advice.
  const struct {
    const char* what;
    std::function<void(PupilRecord&)> set;
    QString message;
  } cases[] = {
      {"emoji", [](PupilRecord& r) { r.name = QStringLiteral("王😀"); },
       QStringLiteral("“姓名”中有不能保存的字符：😀") + tail},
      {"beyond the plane", [](PupilRecord& r) { r.name = QStringLiteral("𠀀家"); },
       QStringLiteral("“姓名”中有不能保存的字符：𠀀") + tail},
      {"rare character", [](PupilRecord& r) { r.nationality = QStringLiteral("䶮族"); },
       QStringLiteral("“民族”中有不能保存的字符：䶮") + tail},
      {"bullet and euro", [](PupilRecord& r) { r.homeAddress = QStringLiteral("一•二€"); },
       QStringLiteral("“家庭住址”中有不能保存的字符：• €") + tail},
      {"lone surrogate", [](PupilRecord& r) { r.comment = QStringLiteral("好") + QChar(0xD83D); },
       QStringLiteral("“本学期评语”中有不能保存的字符：U+D83D") + tail},
      {"31-character name", [](PupilRecord& r) { r.name = QString(31, QChar(u'张')); },
       QStringLiteral("“姓名”最多只能保存30个字，现在有31个字。")},
      {"1,000-character address", [](PupilRecord& r) { r.homeAddress = QString(1000, QChar(u'路')); },
       QStringLiteral("“家庭住址”最多只能保存100个字，现在有1000个字。")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PupilRecord r = pupil(QStringLiteral("乙"));
    c.set(r);
    prompt.clear();
    // The add is refused with one message titled 提示, and the count stays at the single existing
    // pupil.
    EXPECT_EQ(add(QStringLiteral("初中1年级1班"), r).status, SaveOutcome::Status::Refused);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.last().text, c.message);
    EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
    EXPECT_EQ(pupils(), 1);
    prompt.clear();
    // The same record is refused by the update too, and the existing row keeps its stored values.
    EXPECT_EQ(updatePupil(db, prompt, QStringLiteral("初中1年级1班"), QStringLiteral("1"), mine, r, photo).status,
              SaveOutcome::Status::Refused);
    EXPECT_EQ(prompt.last().text, c.message);
    EXPECT_EQ(school.value(stored), before);
  }
}

// An update of a row deleted meanwhile changes nothing, so it is reported as Failed with the error
// icon and does not recreate the pupil.
TEST_F(EntryService, SavingAPupilDeletedMeanwhileIsAFailure) {
  const QString gone = school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"),
                                                                          QStringLiteral("男"), QStringLiteral("1")));
  school.run(QStringLiteral("delete from 学籍表 where ID=") + gone);
  const SaveOutcome o = updatePupil(db, prompt, QStringLiteral("初中1年级1班"), QStringLiteral("1"), gone,
                                    pupil(QStringLiteral("甲")), photo);
  EXPECT_EQ(o.status, SaveOutcome::Status::Failed);
  EXPECT_EQ(prompt.last().text, QStringLiteral("修改学生信息失败！"));
  EXPECT_EQ(prompt.last().icon, Icon::Error);
  EXPECT_EQ(pupils(), 0);
}

// Two workstations add 100 pupils each to one grade at the same time.
TEST_F(EntryService, TwoWorkstationsAddingToOneGradeNeverShareACode) {
  // A second class of grade 1, so the two processes write to different classes but share the
  // grade's codes.
  school.addClass(QStringLiteral("初中1年级2班"), QStringLiteral("1"), QStringLiteral("2"));
  QProcess first, second;
  // Each process runs the program named by SA_PUPIL_ADDER with a class, a count and a name; both
  // run at the same time.
  first.start(QStringLiteral(SA_PUPIL_ADDER), {QStringLiteral("初中1年级1班"), QStringLiteral("100"), QStringLiteral("甲")});
  second.start(QStringLiteral(SA_PUPIL_ADDER), {QStringLiteral("初中1年级2班"), QStringLiteral("100"), QStringLiteral("乙")});
  for (QProcess* p : {&first, &second}) {
    // Waits up to 120 seconds for each; on a non-zero exit the process's output is shown with the
    // failure.
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
  }
  EXPECT_EQ(school.count(QStringLiteral("select count(*) from 学籍表 where GradeID='1'")), 200);
  // 200 rows carry 200 distinct codes, the highest being 200 when cast to a number, so no code was
  // handed out twice.
  EXPECT_EQ(school.count(QStringLiteral("select count(distinct PersonalCode) from 学籍表 where GradeID='1'")), 200);
  EXPECT_EQ(school.value(QStringLiteral("select max(PersonalCode+0) from 学籍表 where GradeID='1'")), QStringLiteral("200"));
}

TEST(EntryChecks, RegistryNumberWarningAndCommentLimit) {
  // A registry number starting with 0 warns only when it is longer than one character: "0123"
  // warns, "0" and "1023" do not.
  EXPECT_EQ(registryNumberWarning(QStringLiteral("0123")), QStringLiteral("学号的第一位数字不能为 0 ！  "));
  EXPECT_EQ(registryNumberWarning(QStringLiteral("0")), QString());
  EXPECT_EQ(registryNumberWarning(QStringLiteral("1023")), QString());
  QStringList lines;
  for (int i = 1; i <= 15; ++i) lines << QStringLiteral("第%1行").arg(i);
  bool cut = false;
  // Fifteen lines come back as the first fourteen and set the flag. Fourteen lines come back
  // unchanged, and the same flag is set back to false.
  EXPECT_EQ(limitCommentLines(lines.join(QLatin1Char('\n')), &cut), lines.mid(0, 14).join(QLatin1Char('\n')));
  EXPECT_TRUE(cut);
  EXPECT_EQ(limitCommentLines(lines.mid(0, 14).join(QLatin1Char('\n')), &cut), lines.mid(0, 14).join(QLatin1Char('\n')));
  EXPECT_FALSE(cut);
}

// ---------------------------------------------------------------------------
// The window

class EntryWindowTest : public EntryService {
 protected:
  // The application object comes first. The window works on state's own connection, and the user
  // level is given both as text and as a number, "1111".
  void SetUp() override {
    test::qtApp();
    EntryService::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.user.loggedIn = true;
    state.user.levelText = QStringLiteral("1111");
    state.user.level = 1111;
  }
  // prepare is checked with EXPECT, so a failing prepare still returns the shown window for the
  // test to inspect.
  std::unique_ptr<StudentEntryWindow> open(StudentEntryWindow::Mode mode, const QString& cls = {},
                                           const QString& code = {}) {
    auto w = std::make_unique<StudentEntryWindow>(state, prompt, mode);
    EXPECT_TRUE(w->prepare(cls, code));
    w->show();
    return w;
  }
  template <typename T>
  static T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  // Clears the box, then types key by key, so the window's handlers for each change run as they
  // would for a user.
  static void type(QWidget& w, const char* name, const QString& text) {
    auto* e = find<QLineEdit>(w, name);
    e->clear();
    test::typeText(e, text);
  }
  static void click(QWidget& w, const char* name) { QTest::mouseClick(find<QPushButton>(w, name), Qt::LeftButton); }
  // Photo length, with 0 for a NULL photo, so "0" means no picture is stored.
  QString photoOf(const QString& name) {
    return school.value(QStringLiteral("select ifnull(length(Photo),0) from 学籍表 where name='%1'").arg(name));
  }

  QTemporaryDir dir;
  core::AppState state;
};

// In add mode the heading names 初中1年级1班 in short form, as 七（1）班. The pupil list is disabled, and
// the save button reads 保存数据.
TEST_F(EntryWindowTest, AddingAPupilListsHimAndClearsTheFormForTheNext) {
  auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中1年级1班"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("添加学生资料"));
  EXPECT_EQ(find<QLabel>(*w, "标题行标签")->text(), QStringLiteral("您现在要添加的是七（1）班的学生资料"));
  EXPECT_FALSE(find<QListWidget>(*w, "学生姓名列表框")->isEnabled());
  EXPECT_EQ(find<QPushButton>(*w, "保存按钮")->text(), QStringLiteral("保存数据"));

  type(*w, "学生学号编辑框", QStringLiteral("2024101"));
  type(*w, "身份证号码编辑框", kId18);
  type(*w, "姓名编辑框", QStringLiteral("张小明"));
  type(*w, "住址编辑框", QStringLiteral("金华市人民路8号"));
  type(*w, "父亲编辑框", QStringLiteral("张建国"));
  find<QComboBox>(*w, "性别组合框")->setCurrentText(QStringLiteral("女"));
  // The dates start empty: today is nobody's birthday by default.
  for (const char* box : {"出生日期框", "入学日期框"})
    EXPECT_EQ(find<QDateEdit>(*w, box)->text().trimmed(), QString()) << box;
  find<QDateEdit>(*w, "出生日期框")->setDate(QDate(2011, 3, 5));
  test::saveScreenshot(*w, QStringLiteral("student_entry_add"));
  // The untouched entrance date is stored as an empty string, and the birthday as year, month and
  // day in Chinese form.
  click(*w, "保存按钮");

  EXPECT_EQ(prompt.last().text, kOk);
  EXPECT_EQ(school.value(QStringLiteral("select concat_ws('/',StudentNumber,IDcardNo,sex,birthday,HomeAddress,"
                                        "NameOfParentA,PersonalCode) from 学籍表 where name='张小明'")),
            QStringLiteral("2024101/") + kId18 + QStringLiteral("/女/2011年3月5日/金华市人民路8号/张建国/1"));
  EXPECT_EQ(school.value(QStringLiteral("select EntranceDate from 学籍表 where name='张小明'")), QString());
  // After the save the pupil joins the list with his code under Qt::UserRole, and the count label
  // is recomputed. The form is cleared for the next pupil while the class stays chosen, and the
  // window records the class as saved.
  auto* list = find<QListWidget>(*w, "学生姓名列表框");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("张小明"));
  EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("1"));
  EXPECT_EQ(find<QLabel>(*w, "人数标签")->text(), QStringLiteral("目前初中1年级1班共有1名学生  其中男生0人  女生1人"));
  EXPECT_EQ(find<QLineEdit>(*w, "姓名编辑框")->text(), QString());
  EXPECT_EQ(find<QLineEdit>(*w, "身份证号码编辑框")->text(), QString());
  EXPECT_EQ(find<QComboBox>(*w, "学生班级组合框")->currentText(), QStringLiteral("初中1年级1班"));
  EXPECT_TRUE(w->savedAnything());
  EXPECT_EQ(w->savedClasses(), QStringList{QStringLiteral("初中1年级1班")});
}

TEST_F(EntryWindowTest, APendingPhotoIsNeverCarriedOverToAnotherPupil) {
  const QString gif = test::writePicture(dir.path(), QStringLiteral("a.gif"), Qt::red);
  auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中1年级1班"));
  // Saved with the pupil it was chosen for, not with the next one.
  prompt.choose(gif);
  // The photo is chosen through the file dialog; the pending photo is kept in the window until the
  // next save.
  click(*w, "选择照片按钮");
  EXPECT_EQ(prompt.lastFilter(), QStringLiteral("图象文件(*.jpg;*.bmp;*.gif)|*.jpg;*.bmp;*.gif|JPG文件(*.jpg)|*.jpg|"
                                                      "BMP文件(*.bmp)|*.bmp|GIF文件(*.gif)|*.gif"));
  EXPECT_TRUE(w->hasPendingPhoto());
  type(*w, "姓名编辑框", QStringLiteral("有照片"));
  click(*w, "保存按钮");
  EXPECT_TRUE(prompt.last().text.endsWith(QStringLiteral("\r\n保存照片数据成功！")));
  EXPECT_NE(photoOf(QStringLiteral("有照片")), QStringLiteral("0"));
  // Same form, new name: the pending photo was already used by the previous save.
  type(*w, "姓名编辑框", QStringLiteral("下一个"));
  click(*w, "保存按钮");
  EXPECT_EQ(photoOf(QStringLiteral("下一个")), QStringLiteral("0"));

  // Another class chosen while typing: still the same new pupil, photo and all.
  type(*w, "姓名编辑框", QStringLiteral("换班后"));
  prompt.choose(gif);
  click(*w, "选择照片按钮");
  // Changing class keeps the typed name and the pending photo, and the save goes to the newly
  // chosen class.
  find<QComboBox>(*w, "学生班级组合框")->setCurrentText(QStringLiteral("初中2年级1班"));
  EXPECT_TRUE(w->hasPendingPhoto());
  EXPECT_EQ(find<QLineEdit>(*w, "姓名编辑框")->text(), QStringLiteral("换班后"));
  click(*w, "保存按钮");
  EXPECT_NE(photoOf(QStringLiteral("换班后")), QStringLiteral("0"));
  EXPECT_EQ(school.value(QStringLiteral("select class from 学籍表 where name='换班后'")), QStringLiteral("初中2年级1班"));

  // Cancelling the file dialog leaves no pending photo.
  prompt.choose(gif);
  // Only one file is scripted, so the second click stands for a cancelled dialog and clears the
  // photo the first click set.
  click(*w, "选择照片按钮");
  click(*w, "选择照片按钮");
  EXPECT_FALSE(w->hasPendingPhoto());
}

// Modify mode opens on the pupil with the given code. A photo chosen for him is dropped when
// another pupil is selected, so saving the second pupil writes no photo to either. The second
// pupil has no identity number, hence the warning.
TEST_F(EntryWindowTest, InModifyModeAPhotoChosenForOnePupilStaysOffTheNext) {
  school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"), QStringLiteral("1")));
  school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("乙"), QStringLiteral("男"), QStringLiteral("2")));
  auto w = open(StudentEntryWindow::Mode::Modify, QStringLiteral("初中1年级1班"), QStringLiteral("1"));
  auto* list = find<QListWidget>(*w, "学生姓名列表框");
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("甲"));
  EXPECT_EQ(find<QLabel>(*w, "标题行标签")->text(), QStringLiteral("您现在修改的是初中1年级1班甲同学的资料"));
  prompt.choose(test::writePicture(dir.path(), QStringLiteral("b.jpg"), Qt::blue));
  click(*w, "选择照片按钮");
  list->setCurrentRow(1);
  EXPECT_FALSE(w->hasPendingPhoto());
  click(*w, "保存按钮");
  EXPECT_EQ(prompt.last().text, kOk + QStringLiteral("\r\n请输入学生的身份证号码！"));
  EXPECT_EQ(photoOf(QStringLiteral("甲")), QStringLiteral("0"));
  EXPECT_EQ(photoOf(QStringLiteral("乙")), QStringLiteral("0"));
}

// In modify mode the identity box does not follow the registry number as it does when adding. The
// typed digit is appended to the stored "2024", giving "20249".
TEST_F(EntryWindowTest, ModifyKeepsTheStoredIdentityNumberWhenTheRegistryNumberIsTyped) {
  school.addPupil(QStringLiteral("学籍表"),
                  PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"), QStringLiteral("1"),
                           {{QStringLiteral("IDcardNo"), kId18}, {QStringLiteral("StudentNumber"), QStringLiteral("2024")}}));
  auto w = open(StudentEntryWindow::Mode::Modify, QStringLiteral("初中1年级1班"));
  EXPECT_EQ(find<QLineEdit>(*w, "身份证号码编辑框")->text(), kId18);
  test::typeText(find<QLineEdit>(*w, "学生学号编辑框"), QStringLiteral("9"));
  EXPECT_EQ(find<QLineEdit>(*w, "身份证号码编辑框")->text(), kId18);
  click(*w, "保存按钮");
  EXPECT_EQ(prompt.last().text, kOk);
  EXPECT_EQ(school.value(QStringLiteral("select concat(StudentNumber,'/',IDcardNo) from 学籍表 where name='甲'")),
            QStringLiteral("20249/") + kId18);
}

// Values the choosers do not offer, or empty ones, are written back as they
// were stored when the pupil is saved untouched; the next pupil's lists are
// the usual ones again.
TEST_F(EntryWindowTest, ModifyWritesBackStoredValuesTheChoosersDoNotOffer) {
  // Each chooser must show and write back the stored text even when its list has no such entry,
  // empty text included.
  const struct {
    const char* box;
    const char* column;
    const char* stored;
  } cases[] = {{"性别组合框", "sex", ""},
               {"民族组合框", "nationality", "穿青人"},
               {"班内职务组合框", "Positon", ""},
               {"家长组合框1", "ParentA", "外婆"},
               {"家长组合框2", "ParentB", ""}};
  QHash<QString, QString> columns;
  for (const auto& c : cases) columns.insert(QString::fromLatin1(c.column), QString::fromUtf8(c.stored));
  // PupilRow takes the sex as its own argument, given below as an empty string, so it is kept out
  // of the column map.
  columns.remove(QStringLiteral("sex"));
  school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"), QString(),
                                                     QStringLiteral("1"), columns));
  school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("乙"), QStringLiteral("女"),
                                                     QStringLiteral("2")));
  auto w = open(StudentEntryWindow::Mode::Modify, QStringLiteral("初中1年级1班"), QStringLiteral("1"));
  for (const auto& c : cases) EXPECT_EQ(find<QComboBox>(*w, c.box)->currentText(), QString::fromUtf8(c.stored)) << c.box;
  test::saveScreenshot(*w, QStringLiteral("student_entry_modify"));
  // The success text may carry warnings, since 甲 has no identity number, so only its start is
  // compared.
  click(*w, "保存按钮");
  EXPECT_EQ(prompt.last().text.left(kOk.size()), kOk);
  for (const auto& c : cases)
    EXPECT_EQ(school.value(QStringLiteral("select %1 from 学籍表 where name='甲'").arg(QString::fromLatin1(c.column))),
              QString::fromUtf8(c.stored))
        << c.column;

  // The next pupil: the stored value of the first is no longer offered.
  auto* list = find<QListWidget>(*w, "学生姓名列表框");
  // Selecting the second pupil rebuilds the lists, so the sex chooser holds only its two usual
  // entries.
  list->setCurrentItem(list->findItems(QStringLiteral("乙"), Qt::MatchExactly).value(0));
  auto* sex = find<QComboBox>(*w, "性别组合框");
  EXPECT_EQ(sex->currentText(), QStringLiteral("女"));
  EXPECT_EQ(sex->count(), 2);
}

// Each box's maximum length matches the column it fills: 30 for the name, 100 for the address, 30
// for the identity number and 100 for a work place.
TEST_F(EntryWindowTest, BoxesTakeNoMoreThanTheirColumnsHold) {
  auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中1年级1班"));
  const struct {
    const char* box;
    int length;
  } cases[] = {{"姓名编辑框", 30}, {"住址编辑框", 100}, {"身份证号码编辑框", 30}, {"父亲单位编辑框", 100}};
  for (const auto& c : cases) EXPECT_EQ(find<QLineEdit>(*w, c.box)->maxLength(), c.length) << c.box;
  // The editable parent chooser caps its line edit at 10.
  EXPECT_EQ(find<QComboBox>(*w, "家长组合框1")->lineEdit()->maxLength(), 10);
}

// The registry box drops non-digits, so typing "0-123" gives "0123".
TEST_F(EntryWindowTest, TypingTheRegistryNumber) {
  auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中1年级1班"));
  auto* number = find<QLineEdit>(*w, "学生学号编辑框");
  auto* idCard = find<QLineEdit>(*w, "身份证号码编辑框");
  test::typeText(number, QStringLiteral("0-123"));
  // Warnings come at "01", "012" and "0123", the three changes longer than one character.
  EXPECT_EQ(number->text(), QStringLiteral("0123"));
  // Warned at every change once the text is longer than one character.
  EXPECT_EQ(prompt.messages(), QStringList(3, QStringLiteral("学号的第一位数字不能为 0 ！  ")));
  // In add mode the identity box follows until an identity number is typed.
  EXPECT_EQ(idCard->text(), QStringLiteral("0123"));
  // Once the identity box has text of its own, further digits in the registry box leave it alone.
  idCard->clear();
  test::typeText(idCard, kId18);
  test::typeText(number, QStringLiteral("4"));
  EXPECT_EQ(idCard->text(), kId18);
}

// The fifteenth line is refused with one message. The text keeps the first fourteen lines, and the
// cursor stays at the end.
TEST_F(EntryWindowTest, TheTermCommentStopsAtFourteenLines) {
  auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中1年级1班"));
  auto* comment = find<QPlainTextEdit>(*w, "本学期评语编辑框");
  for (int i = 1; i <= 15; ++i) {
    test::typeText(comment, QStringLiteral("第%1行").arg(i));
    if (i < 15) QTest::keyClick(comment, Qt::Key_Return);
  }
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("本学期评价最多输入14行内容！")});
  const QStringList lines = comment->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(lines.size(), 14);
  EXPECT_EQ(lines.first(), QStringLiteral("第1行"));
  EXPECT_EQ(comment->textCursor().position(), comment->toPlainText().size());
}

TEST_F(EntryWindowTest, CommentPanesPhotoDeletionAndTheirQuestions) {
  // The pupil starts with a stored general comment; a stored photo is added below.
  school.addPupil(QStringLiteral("学籍表"), PupilRow(QStringLiteral("初中1年级1班"), QStringLiteral("甲"), QStringLiteral("男"),
                                                     QStringLiteral("1"), {{QStringLiteral("GeneralComment"), QStringLiteral("好")}}));
  const QByteArray gif = [&] {
    QFile f(test::writePicture(dir.path(), QStringLiteral("c.gif"), Qt::green));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The picture file's bytes go in as a bound blob.
  ASSERT_TRUE(db.executeWithBlob(QStringLiteral("update 学籍表 set Photo=? where name='甲'"), gif));

  auto w = open(StudentEntryWindow::Mode::Modify, QStringLiteral("初中1年级1班"));
  // The active pane's button gains the "● " mark, the other loses it, and the heading label
  // follows.
  click(*w, "综合评价按钮");
  EXPECT_EQ(find<QPushButton>(*w, "综合评价按钮")->text(), QStringLiteral("● 综合评价"));
  EXPECT_EQ(find<QPushButton>(*w, "本学期评语按钮")->text(), QStringLiteral("本学期评语"));
  EXPECT_EQ(find<QLabel>(*w, "评语标题标签")->text(), QStringLiteral(" 综合评价："));
  // Clearing a non-empty comment asks first: No keeps the text, Yes empties it.
  prompt.answer(false);
  click(*w, "清除评语按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要清除综合评价的内容吗？"));
  EXPECT_EQ(find<QPlainTextEdit>(*w, "综合评价编辑框")->toPlainText(), QStringLiteral("好"));
  prompt.answer(true);
  click(*w, "清除评语按钮");
  EXPECT_EQ(find<QPlainTextEdit>(*w, "综合评价编辑框")->toPlainText(), QString());
  click(*w, "本学期评语按钮");
  // Prompts so far, so the next click can be shown to ask nothing.
  const size_t asked = prompt.shown().size();
  click(*w, "清除评语按钮");  // an empty comment is not asked about
  EXPECT_EQ(prompt.shown().size(), asked);

  // The stored photo was loaded into the label. Deleting it asks with the pupil's name and clears
  // the label at once; the save then stores no picture and an empty general comment.
  EXPECT_FALSE(find<QLabel>(*w, "学生照片")->pixmap().isNull());
  prompt.answer(true);
  click(*w, "删除照片按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要删除甲同学的照片吗？"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("询问"));
  EXPECT_TRUE(find<QLabel>(*w, "学生照片")->pixmap().isNull());
  click(*w, "保存按钮");
  EXPECT_EQ(photoOf(QStringLiteral("甲")), QStringLiteral("0"));
  EXPECT_EQ(school.value(QStringLiteral("select GeneralComment from 学籍表 where name='甲'")), QString());
}

// Only the first dropped file counts, judged by extension alone. A PNG first is ignored even with
// a JPEG after it, while an upper-case ".JPEG" first is taken, and neither case shows a message.
TEST_F(EntryWindowTest, DroppedFilesCountOnlyAsGifJpgOrJpegAndOnlyTheFirst) {
  const QString png = test::writePicture(dir.path(), QStringLiteral("p.png"), Qt::red);
  const QString jpeg = test::writePicture(dir.path(), QStringLiteral("p.JPEG"), Qt::red);
  auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中1年级1班"));
  auto drop = [&](const QStringList& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    // Straight to the window: the application delivers a drop only inside a
    // drag the platform started.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected. Called through QObject it is public and still dispatches to the
    // window's override.
    static_cast<QObject*>(w.get())->event(&enter);
    // Drag-enter is accepted in both calls, the PNG-first one included; the choice is made on
    // drop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(w.get())->event(&event);
  };
  drop({png, jpeg});
  EXPECT_FALSE(w->hasPendingPhoto());
  drop({jpeg, png});
  EXPECT_TRUE(w->hasPendingPhoto());
  EXPECT_TRUE(prompt.shown().empty());
}

// The class chooser is enabled for "1111", and for "1110" without a tutor class, showing the
// requested class. A tutor class fixes the chooser to it whatever was requested. "1100" without
// one is disabled and shows no class.
TEST_F(EntryWindowTest, OnlyFreeAdministratorsChooseTheClass) {
  struct Case {
    const char* level;
    const char* tutor;
    bool enabled;
    const char* shown;
  };
  const Case cases[] = {
      {"1111", "", true, "初中2年级1班"},
      {"1110", "", true, "初中2年级1班"},
      {"1110", "初中3年级1班", false, "初中3年级1班"},
      {"1100", "初中3年级1班", false, "初中3年级1班"},
      {"1100", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.tutor);
    state.user.levelText = QString::fromUtf8(c.level);
    state.user.classTutor = QString::fromUtf8(c.tutor);
    // Each iteration opens a new window; the previous one is destroyed when its unique_ptr goes
    // out of scope.
    auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中2年级1班"));
    EXPECT_EQ(find<QComboBox>(*w, "学生班级组合框")->isEnabled(), c.enabled);
    EXPECT_EQ(w->currentClass(), QString::fromUtf8(c.shown));
  }
  prompt.clear();
  // Opened with no class, so saving a named pupil is refused and nothing is written.
  auto w = open(StudentEntryWindow::Mode::Add);
  type(*w, "姓名编辑框", QStringLiteral("无班"));
  click(*w, "保存按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("请先选择学生所在的班级！"));
  EXPECT_EQ(pupils(), 0);
}

TEST_F(EntryWindowTest, EnterAndTabFollowTheFixedOrderAndSpaceSaves) {
  auto w = open(StudentEntryWindow::Mode::Add, QStringLiteral("初中1年级1班"));
  w->activateWindow();
  // Focus moves only inside an active window, hence the wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  const char* order[] = {"学生班级组合框", "学生学号编辑框", "姓名编辑框",   "性别组合框",     "民族组合框",
                         "出生日期框",     "入学日期框",     "班内职务组合框", "住址编辑框",     "住宅电话编辑框",
                         "籍贯编辑框",     "户籍编辑框",     "家长组合框1",   "父亲编辑框",     "父亲单位编辑框",
                         "父电话编辑框",   "家长组合框2",   "母亲编辑框",     "母亲单位编辑框", "母电话编辑框",
                         "本学期评语编辑框", "保存按钮",     "退出按钮",       "学生班级组合框"};
  // Return and Tab alternate by index, and both move to the next entry of the order. The last step
  // wraps from the exit button back to the class chooser.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget* from = w->findChild<QWidget*>(QString::fromUtf8(order[i]));
    ASSERT_NE(from, nullptr) << order[i];
    from->setFocus();
    // Enter writes a new line in the comment; Tab leaves it.
    const bool tab = i % 2 || from->objectName() == QStringLiteral("本学期评语编辑框");
    QTest::keyClick(from, tab ? Qt::Key_Tab : Qt::Key_Return);
    QWidget* to = w->findChild<QWidget*>(QString::fromUtf8(order[i + 1]));
    EXPECT_TRUE(to->hasFocus()) << order[i] << " -> " << order[i + 1];
  }
  // Enter in the comment writes a new line.
  auto* comment = find<QPlainTextEdit>(*w, "本学期评语编辑框");
  comment->setFocus();
  QTest::keyClick(comment, Qt::Key_Return);
  EXPECT_TRUE(comment->hasFocus());
  EXPECT_EQ(comment->toPlainText(), QStringLiteral("\n"));

  auto* save = find<QPushButton>(*w, "保存按钮");
  save->setFocus();
  // Space on the focused save button saves; the missing name is reported, and focus goes to the
  // name box.
  QTest::keyClick(save, Qt::Key_Space);
  EXPECT_EQ(prompt.last().text, QStringLiteral("    请输入学生的姓名！    "));
  EXPECT_TRUE(find<QLineEdit>(*w, "姓名编辑框")->hasFocus());
}

TEST_F(EntryWindowTest, ModifyModeWithAnEmptyClassAndAnEmptyClassTable) {
  // Modify mode on a class with no pupils shows its message and repeats it in the heading.
  auto w = open(StudentEntryWindow::Mode::Modify, QStringLiteral("初中2年级1班"));
  EXPECT_EQ(prompt.last().text, QStringLiteral("目前初中2年级1班没有学生资料！请选择其他班级修改资料！"));
  EXPECT_EQ(find<QLabel>(*w, "标题行标签")->text(), prompt.last().text);
  EXPECT_EQ(find<QPushButton>(*w, "保存按钮")->text(), QStringLiteral("保存修改"));
  prompt.clear();
  // Saving shows the same message again and nothing else.
  click(*w, "保存按钮");
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("目前初中2年级1班没有学生资料！请选择其他班级修改资料！")});

  // With no class at all, prepare fails and the message sends the user to school setup.
  school.run(QStringLiteral("delete from 班级表"));
  StudentEntryWindow none(state, prompt, StudentEntryWindow::Mode::Add);
  EXPECT_FALSE(none.prepare());
  EXPECT_EQ(prompt.last().text, QStringLiteral("目前没有班级数据！请先进行校务设置！"));
}

}  // namespace
}  // namespace sa::students
