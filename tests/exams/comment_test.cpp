// Pupils' comments against a real server: who may open the comment window
// and with which library, the pupil list, saving with its limits and the
// message naming the next pupil, the batch comment and the text helpers.
#include <QTemporaryDir>

#include "app/exams/comment_service.h"
#include "app/exams/phrase_library_service.h"
#include "common/gbk.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

const QString kJunior = QStringLiteral("初中1年级1班");
const QString kSenior = QStringLiteral("高中1年级1班");

// Each test opens the service's own connection to the server and starts as a level-1100 tutor of
// the junior class.
class Comments : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    as(1100, kJunior);
  }
  // Resets the whole user first so nothing carries over from the previous case, and keeps
  // levelText in step with the level.
  void as(double level, const QString& tutor = {}) {
    state.user = core::LoggedInUser{};
    state.user.loggedIn = true;
    state.user.level = level;
    state.user.levelText = QString::number(level);
    state.user.classTutor = tutor;
  }
  // Adds the pupil to 学籍表 and returns the id and name the service needs, leaving the middle field
  // empty.
  CommentPupil pupil(const QString& cls, const QString& name) {
    const QString id = school.addPupil(QStringLiteral("学籍表"), test::PupilRow(cls, name));
    return {id, QString(), name};
  }
  QString comment(const QString& id) {
    return scalar(QStringLiteral("select CommentOfThisTerm from 学籍表 where ID=%1").arg(id));
  }

  core::AppState state;
  CommentService service{state, prompt};
};

TEST_F(Comments, OpeningDecidesClassesAndStartingLibrary) {
  struct Case {
    double level;
    QString tutor;
    bool refused;
    QStringList classes;
    QString library;
  } cases[] = {
      {1100, kJunior, false, {kJunior}, QStringLiteral("中学评语库")},
      {1000, kSenior, false, {kSenior}, QStringLiteral("中学评语库")},
      {1100, QString(), true, {}, QString()},
      // Administrators choose any class; the library follows grade 2 class 1 (none here).
      {1110, QString(), false, {kJunior, kSenior, QStringLiteral("高中1年级2班")}, QStringLiteral("小学评语库")},
  };
  for (const Case& c : cases) {
    as(c.level, c.tutor);
    prompt.clear();
    const CommentAccess a = service.open();
    // The window opens even for a refused user; only the message and the empty class list differ.
    EXPECT_TRUE(a.open);
    EXPECT_EQ(a.refused, c.refused);
    EXPECT_EQ(a.classes, c.classes);
    // The class is fixed exactly for non-administrators (below 1110) who are not refused.
    EXPECT_EQ(a.fixedClass, c.level < 1110 && !c.refused);
    if (!c.refused) {
      EXPECT_EQ(a.startLibrary, c.library);
    }
    EXPECT_EQ(prompt.messages(), c.refused ? QStringList{QStringLiteral("  您没有操作权限。")} : QStringList{});
  }
  // An administrator's library follows the class of grade 2, class 1.
  school.addClass(QStringLiteral("初中2年级1班"), QStringLiteral("2"), QStringLiteral("1"));
  // With 初中2年级1班 as grade 2 class 1, the start library becomes 中学评语库. Renaming that class to 2年级1班
  // switches it to 小学评语库.
  as(1111);
  EXPECT_EQ(service.open().startLibrary, QStringLiteral("中学评语库"));
  exec(QStringLiteral("update 班级表 set Class='2年级1班' where GradeID='2'"));
  EXPECT_EQ(service.open().startLibrary, QStringLiteral("小学评语库"));
  // No classes at all: the window does not open.
  exec(QStringLiteral("delete from 班级表"));
  prompt.clear();
  // Only an empty class table keeps the window closed, and it does so with a hint rather than a
  // refusal.
  EXPECT_FALSE(service.open().open);
  EXPECT_EQ(prompt.last().text, QStringLiteral("目前没有班级数据，请先进行校务设置！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
}

TEST_F(Comments, PupilsByNameAndEmptyClass) {
  pupil(kJunior, QStringLiteral("王五"));
  pupil(kJunior, QStringLiteral("李四"));
  pupil(kSenior, QStringLiteral("张三"));
  const auto list = service.pupils(kJunior);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2);
  EXPECT_EQ((*list)[0].name, QStringLiteral("李四"));  // GBK order: li before wang
  EXPECT_EQ((*list)[1].name, QStringLiteral("王五"));
  // An empty class is still a successful read: the result is present but empty, and a hint names
  // the class.
  const auto empty = service.pupils(QStringLiteral("高中1年级2班"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isEmpty());
  EXPECT_EQ(prompt.last().text, QStringLiteral("  目前高中1年级2班没有学生数据，请选择其它班级！  "));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
}

TEST_F(Comments, SavingChecksTheCommentAndNamesTheNextPupil) {
  const CommentPupil a = pupil(kJunior, QStringLiteral("李四"));
  const CommentPupil b = pupil(kJunior, QStringLiteral("王五"));
  // 279 double-byte characters give 558 bytes, and two ASCII letters bring the total to 560. The
  // assert pins that exactly at the limit.
  const QString exact = QString(279, QChar(0x597D)) + QStringLiteral("ab");  // 560 bytes
  ASSERT_EQ(gbk::encode(exact).size(), kCommentBytes);
  EXPECT_TRUE(service.save(a, kJunior, b, exact, QStringLiteral("综合")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("李四同学的评语已保存！即将录入的是王五同学的评语。"));
  EXPECT_EQ(comment(a.id), exact);
  EXPECT_EQ(scalar(QStringLiteral("select GeneralComment from 学籍表 where ID=%1").arg(a.id)), QStringLiteral("综合"));
  // Without a next pupil, the message drops its second sentence.
  EXPECT_TRUE(service.save(b, kJunior, std::nullopt, QStringLiteral("    好"), QString()));
  EXPECT_EQ(prompt.last().text, QStringLiteral("王五同学的评语已保存！"));

  struct Case {
    std::optional<CommentPupil> who;
    QString cls, text, message;
  } cases[] = {
      {std::nullopt, kJunior, QStringLiteral("好"), QStringLiteral("请选择要录入评语的学生姓名！")},
      {b, kJunior, exact + QStringLiteral("c"), QStringLiteral("文本太长")},  // 561 bytes
      {b, kJunior, QStringLiteral("  \r\n "), QStringLiteral("不能没有文本")},
      {b, kSenior, QStringLiteral("好"), QStringLiteral("  您没有操作权限。")},  // not the tutor's class
  };
  // Every refusal must return false and leave its message last, and no case here names a next
  // pupil.
  for (const Case& c : cases) {
    prompt.clear();
    EXPECT_FALSE(service.save(c.who, c.cls, std::nullopt, c.text, {}));
    EXPECT_EQ(prompt.last().text, c.message);
  }
  // Characters GBK cannot hold are refused before anything is written.
  prompt.clear();
  // The emoji cannot be encoded in GBK, so the save is refused and the stored comment keeps its
  // earlier value.
  EXPECT_FALSE(service.save(b, kJunior, std::nullopt, QStringLiteral("好😀"), {}));
  EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("本学期评语")));
  EXPECT_EQ(comment(b.id), QStringLiteral("    好"));
  // A pupil moved to another class meanwhile is not written.
  exec(QStringLiteral("update 学籍表 set class='%1' where ID=%2").arg(kSenior, b.id));
  EXPECT_FALSE(service.save(b, kJunior, std::nullopt, QStringLiteral("新的"), {}));
  EXPECT_EQ(prompt.last().text, QStringLiteral("执行失败！"));
  EXPECT_EQ(prompt.last().title, QStringLiteral("错误"));
  EXPECT_EQ(comment(b.id), QStringLiteral("    好"));
}

TEST_F(Comments, BatchCommentForTheWholeClassAfterTheQuestion) {
  const CommentPupil a = pupil(kJunior, QStringLiteral("李四"));
  const CommentPupil b = pupil(kJunior, QStringLiteral("王五"));
  const CommentPupil other = pupil(kSenior, QStringLiteral("张三"));
  // Saving for the whole class waits on a yes/no question. With the answer "no", nothing is
  // written.
  prompt.answer(false);
  EXPECT_FALSE(service.saveForClass(kJunior, QStringLiteral("假期愉快")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("你是否批量设置初中1年级1班的本期评语吗？"));
  EXPECT_EQ(comment(a.id), QString());
  prompt.answer(true);
  EXPECT_TRUE(service.saveForClass(kJunior, QStringLiteral("假期愉快")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("批量设置成功！"));
  EXPECT_EQ(comment(a.id), QStringLiteral("假期愉快"));
  EXPECT_EQ(comment(b.id), QStringLiteral("假期愉快"));
  // Only pupils of the named class are written, so the senior pupil keeps an empty comment.
  EXPECT_EQ(comment(other.id), QString());
  prompt.clear();
  EXPECT_FALSE(service.saveForClass(kJunior, QStringLiteral("   ")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("不能没有文本"));
  // 281 double-byte characters make 562 bytes, two over the 560-byte limit.
  EXPECT_FALSE(service.saveForClass(kJunior, QString(281, QChar(0x597D))));
  EXPECT_EQ(prompt.last().text, QStringLiteral("文本太长"));
  EXPECT_EQ(prompt.unscripted(), 0);
}

TEST(CommentText, PhrasesEvaluationAndWholeCharacters) {
  // An empty comment gets a four-space indent before the first phrase; later phrases are appended
  // without one.
  EXPECT_EQ(appendPhrase(QString(), QStringLiteral("甲")), QStringLiteral("    甲"));
  EXPECT_EQ(appendPhrase(QStringLiteral("    甲"), QStringLiteral("乙")), QStringLiteral("    甲乙"));
  const QDate day(2026, 1, 5);
  // The date heading uses \r\n. Earlier text is kept and set apart by blank lines.
  EXPECT_EQ(addToEvaluation(QString(), QStringLiteral("评语"), day), QStringLiteral("2026年1月5日录入的评语：\r\n评语"));
  EXPECT_EQ(addToEvaluation(QStringLiteral("旧"), QStringLiteral("评语"), day),
            QStringLiteral("旧\r\n\r\n2026年1月5日录入的评语：\r\n\r\n评语"));
  EXPECT_EQ(withoutLastCharacter(QStringLiteral("好a")), QStringLiteral("好"));
  // The emoji is a surrogate pair, and both halves go together.
  EXPECT_EQ(withoutLastCharacter(QStringLiteral("好😀")), QStringLiteral("好"));
}

TEST(CommentText, CutsAtWholeGbkCharacters) {
  // Byte cuts that would split a double-byte character when the text ends in
  // ASCII or mixes both.
  struct Case {
    QString text;
    int bytes;
    QString expected;
  } cases[] = {
      {QStringLiteral("中文a"), 4, QStringLiteral("中文")},
      {QStringLiteral("中文a"), 3, QStringLiteral("中")},
      {QStringLiteral("a中文"), 4, QStringLiteral("a中")},
      {QStringLiteral("ab中"), 3, QStringLiteral("ab")},
      {QStringLiteral("abc"), 3, QStringLiteral("abc")},
      {QString(60, QChar(0x597D)), kPhraseBytes, QString(50, QChar(0x597D))},
  };
  for (const Case& c : cases) {
    const QString cut = cutToBytes(c.text, c.bytes);
    EXPECT_EQ(cut, c.expected) << c.text.toStdString() << " " << c.bytes;
    // Round-tripping through GBK shows no half character was left at the cut.
    EXPECT_EQ(gbk::decode(gbk::encode(cut)), cut);  // no half character left
  }
}

}  // namespace
}  // namespace sa::exams
