// The window "评语录入" driven through its controls: the class and pupil
// lists, the 14-line rule (wrapped lines included), saving and moving on,
// phrases with automatic categories and in-place editing, samples with their
// dialog, and the display options.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "app/exams/comment_sample_dialog.h"
#include "app/exams/comment_window.h"
#include "common/gbk.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/widget_helpers.h"

namespace sa::exams {
namespace {

const QString kJunior = QStringLiteral("初中1年级1班");

// The fixture gives the tutor two pupils numbered 01 and 02, and only 李四 has an old comment. It
// also adds seven categories with one phrase each to 中学评语库, and two 小学评语库 samples, the first being
// sixty 优 characters followed by 结尾.
class CommentWindowTest : public test::ExamTest {
 protected:
  void SetUp() override {
    // The Qt application must exist before any widget is built.
    test::qtApp();
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state.db.open(test::serverParams(QStringLiteral("didododederaz"))));
    state.user.loggedIn = true;
    state.user.level = 1100;
    state.user.levelText = QStringLiteral("1100");
    state.user.classTutor = kJunior;
    first = school.addPupil(QStringLiteral("学籍表"), test::PupilRow(kJunior, QStringLiteral("李四"), QStringLiteral("男"),
                                                                  QStringLiteral("1"), {{QStringLiteral("StudentNumber"), QStringLiteral("01")},
                                                                                        {QStringLiteral("CommentOfThisTerm"), QStringLiteral("旧评语")}}));
    last = school.addPupil(QStringLiteral("学籍表"), test::PupilRow(kJunior, QStringLiteral("王五"), QStringLiteral("女"),
                                                                 QStringLiteral("2"), {{QStringLiteral("StudentNumber"), QStringLiteral("02")}}));
    for (int k = 1; k <= 7; ++k)
      exec(QStringLiteral("insert into 评语表 (Type,Sort,Content) values ('中学评语库','分类%1','第%1类词条。')").arg(k));
    exec(QStringLiteral("insert into 评语表 (Type,Sort,Sample) values ('小学评语库','优等生评语范例','%1'),"
                        "('小学评语库','优等生评语范例','第二条范例')")
             .arg(QString(60, QChar(0x4F18)) + QStringLiteral("结尾")));
  }
  // Shows the window, so sizes and wrapping are real, and hands ownership to the test.
  std::unique_ptr<CommentWindow> open() {
    auto w = std::make_unique<CommentWindow>(state, prompt);
    w->show();
    return w;
  }
  template <typename T>
  static T* find(QWidget& w, const char* name) {
    return test::findNamed<T>(w, name);
  }
  static void click(QWidget& w, const char* name) { QTest::mouseClick(find<QAbstractButton>(w, name), Qt::LeftButton); }
  // The ASSERT only returns from this helper, so a missing action fails the test without stopping
  // the caller.
  static void trigger(QWidget& w, const char* name) {
    auto* a = w.findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  // Makes the row current before double-clicking the centre of its visible rectangle, so the
  // handler and the current item agree on the row.
  static void doubleClickRow(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->setCurrentItem(item);
    test::doubleClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  // Column 1 holds the name; column 0 holds the student number.
  static QString pupilShown(QWidget& w) {
    QTreeWidgetItem* item = find<QTreeWidget>(w, "评语姓名列表框")->currentItem();
    return item ? item->text(1) : QString();
  }

  core::AppState state;
  QString first, last;
};

TEST_F(CommentWindowTest, OpensOnTheTutorsClassAndFirstPupil) {
  auto w = open();
  ASSERT_TRUE(w->opened());
  QComboBox* classes = find<QComboBox>(*w, "评语班级名组合框");
  EXPECT_EQ(classes->currentText(), kJunior);
  // A tutor's class is fixed, so the class box is disabled.
  EXPECT_FALSE(classes->isEnabled());
  QTreeWidget* pupils = find<QTreeWidget>(*w, "评语姓名列表框");
  ASSERT_EQ(pupils->topLevelItemCount(), 2);
  EXPECT_EQ(pupils->topLevelItem(0)->text(0), QStringLiteral("01"));
  EXPECT_EQ(pupilShown(*w), QStringLiteral("李四"));
  EXPECT_EQ(find<QLabel>(*w, "标签2")->text(), QStringLiteral("您正在录入初中1年级1班李四同学的评语"));
  EXPECT_EQ(find<QTextEdit>(*w, "本学期评语编辑框")->toPlainText(), QStringLiteral("旧评语"));
  EXPECT_EQ(find<QComboBox>(*w, "选择词条库组合框")->currentText(), QStringLiteral("中学评语库"));
  EXPECT_EQ(find<QTreeWidget>(*w, "评语词条列表框")->topLevelItem(0)->text(0), QStringLiteral("第1类词条。"));
  EXPECT_EQ(find<QComboBox>(*w, "选择范例库组合框")->currentText(), QStringLiteral("小学评语库"));
  test::saveScreenshot(*w, QStringLiteral("comment_window"));
}

TEST_F(CommentWindowTest, FifteenthLineIsRemovedWithWholeCharacters) {
  auto w = open();
  QTextEdit* box = find<QTextEdit>(*w, "本学期评语编辑框");
  box->clear();
  prompt.clear();
  // Typed lines: the fifteenth goes again, the fourteen stay.
  QStringList lines;
  for (int i = 1; i <= 14; ++i) lines << QStringLiteral("第%1行").arg(i);
  box->setPlainText(lines.join(QLatin1Char('\n')));
  EXPECT_TRUE(prompt.shown().empty());
  box->moveCursor(QTextCursor::End);
  // Return at the end would start a fifteenth line, so the line is removed, the message is shown
  // once and the cursor stays at the end.
  QTest::keyClick(box, Qt::Key_Return);  // a fifteenth, empty line
  EXPECT_EQ(box->toPlainText(), lines.join(QLatin1Char('\n')));
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("本学期评语最多输入14行内容！")});
  EXPECT_EQ(box->textCursor().position(), box->toPlainText().size());

  // One long paragraph that wraps over more than 14 lines of the box.
  prompt.clear();
  // Counts wrapped lines in the box, not paragraphs. The 2000-character paragraph is cut back to a
  // prefix that fits in kCommentDisplayLines lines without splitting a GBK character.
  const QString longText = QString(2000, QChar(0x597D)) + QStringLiteral("a");
  box->setPlainText(longText);
  EXPECT_LE(displayLines(box), kCommentDisplayLines);
  EXPECT_LT(box->toPlainText().size(), longText.size());
  EXPECT_TRUE(longText.startsWith(box->toPlainText()));
  EXPECT_EQ(gbk::decode(gbk::encode(box->toPlainText())), box->toPlainText());
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("本学期评语最多输入14行内容！")});
}

TEST_F(CommentWindowTest, SavingMovesToTheNextPupilAndStopsAtTheLast) {
  auto w = open();
  QTextEdit* box = find<QTextEdit>(*w, "本学期评语编辑框");
  box->setPlainText(QStringLiteral("    认真负责。"));
  click(*w, "综合评价钮");
  const QString evaluation = find<QTextEdit>(*w, "综合评语编辑框")->toPlainText();
  // The editor shows the evaluation's line break as \n.
  EXPECT_TRUE(evaluation.endsWith(QStringLiteral("录入的评语：\n    认真负责。"))) << evaluation.toStdString();
  click(*w, "保存评语按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("李四同学的评语已保存！即将录入的是王五同学的评语。"));
  EXPECT_EQ(scalar(QStringLiteral("select CommentOfThisTerm from 学籍表 where ID=%1").arg(first)), QStringLiteral("    认真负责。"));
  EXPECT_FALSE(scalar(QStringLiteral("select GeneralComment from 学籍表 where ID=%1").arg(first)).isEmpty());
  EXPECT_EQ(pupilShown(*w), QStringLiteral("王五"));
  // Moving on loads the next pupil, who has no stored comment, so the box is empty.
  EXPECT_EQ(box->toPlainText(), QString());

  box->setPlainText(QStringLiteral("活泼开朗。"));
  click(*w, "保存评语按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("王五同学的评语已保存！"));
  // After the last pupil, the selection stays on that pupil instead of wrapping around.
  EXPECT_EQ(pupilShown(*w), QStringLiteral("王五"));  // the last one stays chosen

  // The batch comment asks first, then writes the whole class.
  prompt.answer(true);
  click(*w, "批量保存评语按钮");
  EXPECT_EQ(prompt.last().text, QStringLiteral("批量设置成功！"));
  // Both pupils of the class now carry the batch text.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学籍表 where CommentOfThisTerm='活泼开朗。'")), QStringLiteral("2"));
}

TEST_F(CommentWindowTest, PhrasesMoveOnToTheNextCategoryInAutomaticMode) {
  auto w = open();
  QTextEdit* box = find<QTextEdit>(*w, "本学期评语编辑框");
  box->clear();
  QTreeWidget* phrases = find<QTreeWidget>(*w, "评语词条列表框");
  click(*w, "标题7");
  EXPECT_EQ(w->category(), 7);
  doubleClickRow(phrases, 0);
  EXPECT_EQ(box->toPlainText(), QStringLiteral("    第7类词条。"));
  // In automatic mode each inserted phrase moves on to the next category, and category 7 wraps to
  // 1.
  EXPECT_EQ(w->category(), 1);  // after 7 comes 1
  EXPECT_EQ(phrases->topLevelItem(0)->text(0), QStringLiteral("第1类词条。"));
  doubleClickRow(phrases, 0);
  EXPECT_EQ(box->toPlainText(), QStringLiteral("    第7类词条。第1类词条。"));
  EXPECT_EQ(w->category(), 2);
  // Manual mode stays on the category.
  click(*w, "分类操作转换钮");
  EXPECT_EQ(find<QPushButton>(*w, "分类操作转换钮")->text(), QStringLiteral("手动选分类"));
  doubleClickRow(phrases, 0);
  EXPECT_EQ(w->category(), 2);
  // Random: one phrase of each category, indented once.
  click(*w, "随机录入按钮");
  EXPECT_EQ(box->toPlainText(),
            QStringLiteral("    第1类词条。第2类词条。第3类词条。第4类词条。第5类词条。第6类词条。第7类词条。"));
}

TEST_F(CommentWindowTest, PhrasesAreAddedAndEditedInPlace) {
  auto w = open();
  QTreeWidget* phrases = find<QTreeWidget>(*w, "评语词条列表框");
  click(*w, "标题3");
  // The new phrase is stored at once with the placeholder text under the current category, 分类3.
  // Its id sits in column 1, and an editor opens on the row.
  trigger(*w, "添加评语词条");
  ASSERT_EQ(phrases->topLevelItemCount(), 2);
  QTreeWidgetItem* item = phrases->topLevelItem(1);
  EXPECT_EQ(item->text(0), newPhrasePlaceholder());
  const int id = item->text(1).toInt();
  EXPECT_EQ(scalar(QStringLiteral("select Sort from 评语表 where ID=%1").arg(id)), QStringLiteral("分类3"));
  auto* editor = phrases->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // Too long: refused, and the editor opens again with whole characters kept.
  editor->setText(QString(50, QChar(0x597D)) + QStringLiteral("a"));
  // The first editor may be removed after the commit, so a QPointer tells it apart from the
  // reopened editor without dangling.
  const QPointer<QLineEdit> typedInto(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  // The view commits after the key, and the editor opens again after that.
  const auto reopened = [&] {
    for (QLineEdit* e : phrases->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible() && e != typedInto.data()) return e;
    return static_cast<QLineEdit*>(nullptr);
  };
  // The result is ignored on purpose, because the ASSERT after it reports a timeout.
  static_cast<void>(QTest::qWaitFor([&] { return reopened() != nullptr; }, 3000));
  EXPECT_EQ(prompt.last().text, phraseLimitMessage());
  editor = reopened();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QString(50, QChar(0x597D)));
  // The refused text never reaches the database.
  EXPECT_EQ(scalar(QStringLiteral("select Content from 评语表 where ID=%1").arg(id)), newPhrasePlaceholder());
  // Giving up shows the stored text again.
  QTest::keyClick(editor, Qt::Key_Escape);
  // The view closes the editor after the key event, so a short wait lets the row show the stored
  // text again.
  QTest::qWait(20);
  EXPECT_EQ(phrases->topLevelItem(1)->text(0), newPhrasePlaceholder());
  trigger(*w, "修改评语词条");
  editor = phrases->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("学习主动。"));
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(20);
  EXPECT_EQ(phrases->topLevelItem(1)->text(0), QStringLiteral("学习主动。"));
  EXPECT_EQ(scalar(QStringLiteral("select Content from 评语表 where ID=%1").arg(id)), QStringLiteral("学习主动。"));
  // Delete after the question.
  phrases->setCurrentItem(phrases->topLevelItem(1));
  prompt.answer(true);
  trigger(*w, "删除评语词条");
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 评语表 where ID=%1").arg(id)), QStringLiteral("0"));
  EXPECT_EQ(phrases->topLevelItemCount(), 1);
}

TEST_F(CommentWindowTest, SamplesShowCopyAndAddThroughTheDialog) {
  auto w = open();
  click(*w, "词条范例转换钮");
  EXPECT_EQ(find<QPushButton>(*w, "词条范例转换钮")->text(), QStringLiteral("到单句评语录入"));
  QTreeWidget* samples = find<QTreeWidget>(*w, "范例评语列表框");
  ASSERT_EQ(samples->topLevelItemCount(), 2);
  // The list shows the first 70 bytes, cut at a whole character.
  EXPECT_EQ(samples->topLevelItem(0)->text(1), QString(35, QChar(0x4F18)));
  QTextEdit* detail = find<QTextEdit>(*w, "详细评语编辑框");
  EXPECT_EQ(detail->toPlainText(), QStringLiteral("    ") + QString(60, QChar(0x4F18)) + QStringLiteral("结尾"));
  // Double-clicking copies the whole sample into the comment box with the four-space indent.
  doubleClickRow(samples, 1);
  EXPECT_EQ(find<QTextEdit>(*w, "本学期评语编辑框")->toPlainText(), QStringLiteral("    第二条范例"));

  click(*w, "中等生评语范例钮");
  EXPECT_EQ(w->sampleKind(), QStringLiteral("中等生评语范例"));
  // No samples exist for this kind, so the list is empty.
  EXPECT_EQ(samples->topLevelItemCount(), 0);
  bool sawDialog = false;
  // Adding opens a modal dialog that blocks trigger(). This zero-delay timer runs inside the
  // dialog's event loop to fill it in and confirm.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<CommentSampleDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    sawDialog = true;
    test::saveScreenshot(*d, QStringLiteral("comment_sample_dialog"));
    // The spaces around the text are trimmed before storing, as the query below shows.
    d->findChild<QTextEdit*>(QStringLiteral("编辑框1"))->setPlainText(QStringLiteral("  新的中等生范例  "));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
  });
  trigger(*w, "添加范例评语");
  EXPECT_TRUE(sawDialog);
  ASSERT_EQ(samples->topLevelItemCount(), 1);
  // The added sample becomes current, and its detail is shown indented.
  EXPECT_EQ(samples->currentItem(), samples->topLevelItem(0));
  EXPECT_EQ(detail->toPlainText(), QStringLiteral("    新的中等生范例"));
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',Type,Sort,Sample) from 评语表 where Sort='中等生评语范例'")),
            QStringLiteral("小学评语库|中等生评语范例|新的中等生范例"));
  test::saveScreenshot(*w, QStringLiteral("comment_window_samples"));
}

TEST_F(CommentWindowTest, DisplayOptionsAndRefusedUser) {
  auto w = open();
  QComboBox* schemes = find<QComboBox>(*w, "方案组合框");
  EXPECT_EQ(schemes->count(), 6);
  schemes->setCurrentText(QStringLiteral("蓝天白云"));
  find<QComboBox>(*w, "字体组合框")->setCurrentText(QStringLiteral("14"));
  QTextEdit* box = find<QTextEdit>(*w, "本学期评语编辑框");
  EXPECT_EQ(box->font().pointSize(), 14);
  // The 蓝天白云 scheme styles the comment box with the colour #e8f3ff.
  EXPECT_TRUE(box->styleSheet().contains(QStringLiteral("#e8f3ff")));
  test::saveScreenshot(*w, QStringLiteral("comment_window_scheme"));

  // Without a tutor class, a level-1100 user is refused. The window still opens, but with no
  // pupils and saving disabled.
  state.user.classTutor.clear();
  prompt.clear();
  auto refused = open();
  EXPECT_TRUE(refused->opened());
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("  您没有操作权限。")});
  EXPECT_EQ(find<QTreeWidget>(*refused, "评语姓名列表框")->topLevelItemCount(), 0);
  EXPECT_FALSE(find<QPushButton>(*refused, "保存评语按钮")->isEnabled());
}

}  // namespace
}  // namespace sa::exams
