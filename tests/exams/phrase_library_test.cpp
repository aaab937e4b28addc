// The comment library against a real server: phrases by library and
// category, adding (with server-given IDs, also from two workstations at
// once), changing within the limit, deleting after the question, samples,
// and the random comment.
#include <thread>

#include "app/exams/phrase_library_service.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

const QString kPrimary = QStringLiteral("小学评语库");
const QString kSecondary = QStringLiteral("中学评语库");

class Phrases : public test::ExamTest {
 protected:
  // Inserts a phrase directly, with category N stored as Sort "分类N", and returns the ID the server
  // assigned.
  int phrase(const QString& library, int category, const QString& text) {
    exec(QStringLiteral("insert into 评语表 (Type,Sort,Content) values ('%1','分类%2','%3')").arg(library).arg(category).arg(text));
    return int(db.lastInsertId());
  }
  // Inserts a sample directly, with the kind as Sort and the text in Sample, and returns the
  // server's ID.
  int sample(const QString& library, const QString& kind, const QString& text) {
    exec(QStringLiteral("insert into 评语表 (Type,Sort,Sample) values ('%1','%2','%3')").arg(library, kind, text));
    return int(db.lastInsertId());
  }
  // A nullopt list yields an empty result, so a failed query reads the same as a category with no
  // rows.
  QStringList texts(const std::optional<QVector<LibraryRow>>& list) {
    QStringList out;
    if (list)
      for (const LibraryRow& r : *list) out << r.text;
    return out;
  }
  // The service runs on the fixture's connection and records its messages in the fixture's
  // scripted prompt.
  PhraseLibraryService service{db, prompt};
};

TEST_F(Phrases, ListedByLibraryAndCategory) {
  phrase(kPrimary, 1, QStringLiteral("小一"));
  phrase(kPrimary, 2, QStringLiteral("小二"));
  phrase(kSecondary, 1, QStringLiteral("中一"));
  phrase(kPrimary, 1, QStringLiteral("小一b"));
  // Only rows of the asked library and category come back, in the order they were inserted.
  EXPECT_EQ(texts(service.phrases(kPrimary, 1)), (QStringList{QStringLiteral("小一"), QStringLiteral("小一b")}));
  EXPECT_EQ(texts(service.phrases(kSecondary, 1)), QStringList{QStringLiteral("中一")});
  EXPECT_TRUE(texts(service.phrases(kSecondary, 7)).isEmpty());
  EXPECT_EQ(categoryCaption(1), QStringLiteral("总体印象"));
  EXPECT_EQ(categoryCaption(7), QStringLiteral("鼓励希望"));
}

TEST_F(Phrases, AddChangeAndDelete) {
  phrase(kPrimary, 3, QStringLiteral("旧"));
  // A new phrase is stored at once with the placeholder text, in the given library and category.
  const auto added = service.addPhrase(kSecondary, 3);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->text, newPhrasePlaceholder());
  EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|',Type,Sort,Content) from 评语表 where ID=%1").arg(added->id)),
            QStringLiteral("中学评语库|分类3|") + newPhrasePlaceholder());

  // Counting each of the 49 Han characters as two bytes and each letter as one gives 100, the most
  // a phrase may hold; one more letter makes 101 and is refused, as are an empty text and one made
  // only of spaces, all with the same limit message.
  const QString hundred = QString(49, QChar(0x597D)) + QStringLiteral("ab");  // 100 bytes
  EXPECT_TRUE(service.changePhrase(added->id, hundred));
  EXPECT_EQ(scalar(QStringLiteral("select Content from 评语表 where ID=%1").arg(added->id)), hundred);
  for (const QString& bad : {hundred + QStringLiteral("c"), QString(), QStringLiteral("   ")}) {
    prompt.clear();
    EXPECT_FALSE(service.changePhrase(added->id, bad));
    EXPECT_EQ(prompt.last().text, phraseLimitMessage());
  }
  // A text with an emoji is refused too, and the stored 100-byte text stays as it was.
  EXPECT_FALSE(service.changePhrase(added->id, QStringLiteral("笑😀")));
  EXPECT_EQ(scalar(QStringLiteral("select Content from 评语表 where ID=%1").arg(added->id)), hundred);

  prompt.clear();
  // Without a selection, nothing is asked or deleted; only the hint is shown.
  EXPECT_FALSE(service.deletePhrase(std::nullopt));
  EXPECT_EQ(prompt.last().text, QStringLiteral("    请选择要删除的评语词条！    "));
  EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
  // Declining the confirmation keeps both rows, the old phrase and the added one.
  prompt.answer(false);
  EXPECT_FALSE(service.deletePhrase(added->id));
  EXPECT_EQ(prompt.last().text, QStringLiteral("您确定要删除当前选择的评语词条吗？    "));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 评语表")), QStringLiteral("2"));
  prompt.answer(true);
  EXPECT_TRUE(service.deletePhrase(added->id));
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from 评语表")), QStringLiteral("1"));
}

TEST_F(Phrases, TwoWorkstationsAddingAtOnceGetDistinctRows) {
  constexpr int kEach = 20;
  QVector<int> ids[2];
  // Each thread opens its own connection and its own quiet prompt, so the two threads never share
  // the fixture's connection; each adds 20 phrases and 20 samples, 40 IDs in all.
  auto work = [&](int i) {
    db::Connection own;
    // If the connection fails, the thread returns with no IDs and the size checks below fail.
    if (!own.open(test::serverParams(QStringLiteral("didododederaz")))) return;
    ui::ScriptedPrompt quiet;
    PhraseLibraryService s(own, quiet);
    for (int n = 0; n < kEach; ++n) {
      if (auto row = s.addPhrase(kPrimary, 1)) ids[i] << row->id;
      if (auto id = s.addSample(kPrimary, sampleKinds()[0], QStringLiteral("范例%1").arg(n))) ids[i] << *id;
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_EQ(ids[0].size(), 2 * kEach);
  EXPECT_EQ(ids[1].size(), 2 * kEach);
  // 80 distinct IDs and no ID in both lists mean no row was overwritten or handed out twice.
  EXPECT_EQ(scalar(QStringLiteral("select count(distinct ID) from 评语表")), QString::number(4 * kEach));
  for (int id : ids[0]) EXPECT_FALSE(ids[1].contains(id));
}

TEST_F(Phrases, SamplesAddChangeDelete) {
  const QString kind = sampleKinds()[1];
  const int first = sample(kPrimary, kind, QStringLiteral("第一条范例"));
  sample(kSecondary, kind, QStringLiteral("中学范例"));
  // The sample is stored trimmed; concat returns NULL if any argument is NULL, so "[]" shows that
  // Content holds an empty string rather than NULL.
  const auto id = service.addSample(kPrimary, kind, QStringLiteral("  新范例 \r\n"));
  ASSERT_TRUE(id);
  EXPECT_EQ(texts(service.samples(kPrimary, kind)), (QStringList{QStringLiteral("第一条范例"), QStringLiteral("新范例")}));
  EXPECT_EQ(scalar(QStringLiteral("select concat('[',Content,']') from 评语表 where ID=%1").arg(*id)), QStringLiteral("[]"));
  EXPECT_TRUE(service.changeSample(*id, QStringLiteral("改过的范例")));
  EXPECT_EQ(service.sampleText(*id).value_or(QString()), QStringLiteral("改过的范例"));
  // A sample of spaces only is refused with its own message.
  EXPECT_FALSE(service.addSample(kPrimary, kind, QStringLiteral("   ")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("评语范例不能为空！"));
  // A sample of 1001 characters is refused and the stored text is kept.
  EXPECT_FALSE(service.changeSample(*id, QString(1001, QChar(0x597D))));
  EXPECT_EQ(service.sampleText(*id).value_or(QString()), QStringLiteral("改过的范例"));

  prompt.clear();
  EXPECT_FALSE(service.deleteSample(std::nullopt, kPrimary));
  EXPECT_EQ(prompt.last().text, QStringLiteral("    请选择要删除的评语范例！    "));
  // The delete is bound to the library shown.
  prompt.answer(true);
  // With the other library named, the call returns true, yet the row stays.
  EXPECT_TRUE(service.deleteSample(first, kSecondary));
  EXPECT_TRUE(service.sampleText(first).has_value());
  prompt.answer(true);
  EXPECT_TRUE(service.deleteSample(first, kPrimary));
  EXPECT_FALSE(service.sampleText(first).has_value());
}

// A "%N" typed into a phrase or a sample is text, not a place for the row's
// ID: it is stored as typed, and the neighbouring row keeps its own text.
TEST_F(Phrases, MarkersInTypedTextAreStoredAsTyped) {
  const QString kind = sampleKinds()[0];
  const int neighbour = phrase(kPrimary, 1, QStringLiteral("邻居"));
  // The texts mix %N markers with a doubled percent sign, a quote and a backslash; each must come
  // back exactly as typed.
  for (const QString& typed : {QStringLiteral("%1 %2 %3 %99"), QStringLiteral("a%1b"), QStringLiteral("进步%2"),
                               QStringLiteral("100% 的%%1"), QStringLiteral("O'%1\\%2")}) {
    SCOPED_TRACE(typed.toStdString());
    const auto added = service.addPhrase(kPrimary, 1);
    ASSERT_TRUE(added);
    prompt.clear();
    EXPECT_TRUE(service.changePhrase(added->id, typed));
    // An empty message list means the change passed without any warning.
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select Content from 评语表 where ID=%1").arg(added->id)), typed);

    const auto sampleId = service.addSample(kPrimary, kind, typed);
    ASSERT_TRUE(sampleId);
    EXPECT_EQ(service.sampleText(*sampleId).value_or(QString()), typed);
    EXPECT_TRUE(service.changeSample(*sampleId, QStringLiteral("改：") + typed));
    EXPECT_EQ(service.sampleText(*sampleId).value_or(QString()), QStringLiteral("改：") + typed);
  }
  EXPECT_EQ(scalar(QStringLiteral("select Content from 评语表 where ID=%1").arg(neighbour)), QStringLiteral("邻居"));

  // A row deleted meanwhile on another workstation is not reported as changed.
  exec(QStringLiteral("delete from 评语表 where ID=%1").arg(neighbour));
  prompt.clear();
  // Changing a row that no longer exists returns false with a failure message instead of success.
  EXPECT_FALSE(service.changePhrase(neighbour, QStringLiteral("新内容")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("修改评语词条失败！"));
  EXPECT_FALSE(service.changeSample(neighbour, QStringLiteral("新范例")));
  EXPECT_EQ(prompt.last().text, QStringLiteral("修改评语范例失败！"));
}

TEST_F(Phrases, RandomCommentTakesOnePhraseOfEachFilledCategory) {
  phrase(kPrimary, 2, QStringLiteral("学习好。"));
  phrase(kPrimary, 2, QStringLiteral("学习认真。"));
  phrase(kPrimary, 5, QStringLiteral("品德好。"));
  phrase(kSecondary, 1, QStringLiteral("别的库。"));
  // The picker gets the number of phrases in a category and returns an index: 0 takes the first
  // phrase of each filled category, n - 1 the last; categories 2 and 5 follow in ascending order
  // after four leading spaces, and the other library's phrase is never used.
  EXPECT_EQ(service.randomComment(kPrimary, [](int) { return 0; }).value_or(QString()),
            QStringLiteral("    学习好。品德好。"));
  EXPECT_EQ(service.randomComment(kPrimary, [](int n) { return n - 1; }).value_or(QString()),
            QStringLiteral("    学习认真。品德好。"));
  // An unknown library gives an empty string, not nullopt, since value_or would otherwise return
  // "x".
  EXPECT_EQ(service.randomComment(QStringLiteral("没有的库"), [](int) { return 0; }).value_or(QStringLiteral("x")), QString());
}

}  // namespace
}  // namespace sa::exams
