// The room distribution of a sheet, its Word document, and the printed
// candidate lists of each room.
#include <minizip/unzip.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include "app/exams/room_exports.h"
#include "tests/exams/exam_fixture.h"
#include "tests/support/qt_test_app.h"

namespace sa::exams {
namespace {

using test::ExamTest;

// Joins each span's room, range, category and count with "|", so a whole distribution compares as
// one string list. The three-string arg fills %1 to %3 and the second arg fills %4.
QStringList spanTexts(const QVector<RoomSpan>& spans) {
  QStringList out;
  for (const RoomSpan& s : spans) out << QStringLiteral("%1|%2|%3|%4").arg(s.room, s.range, s.category).arg(s.count);
  return out;
}

class RoomDistribution : public ExamTest {
 protected:
  // Adds one candidate whose student number is "1" followed by the exam code, then sets its room
  // and category with a separate update. A null room writes SQL NULL, which keeps that candidate
  // out of every span.
  void seated(const QString& table, const QString& examCode, const char* room, const char* category) {
    candidate(table, QStringLiteral("1%1").arg(examCode), QStringLiteral("考生%1").arg(examCode), QStringLiteral("高中1年级1班"),
              examCode);
    exec(QStringLiteral("update %1 set ExamRoom=%2,TypeOfClass='%3' where ExamCode='%4'")
             .arg(db::quoteName(table), room ? QStringLiteral("'%1'").arg(db.esc(QString::fromUtf8(room))) : QStringLiteral("NULL"),
                  db.esc(QString::fromUtf8(category)), db.esc(examCode)));
  }
};

TEST_F(RoomDistribution, GivesEachRoomAndCategoryItsRangeAndCount) {
  const QString t = make(QStringLiteral("期中考试")).table;
  ASSERT_FALSE(t.isEmpty());
  // value_or supplies a one-element vector, so a size of 0 passes only when the read succeeded and
  // found no rows. A freshly made sheet therefore gives an empty distribution, which differs from
  // the failure checked at the end.
  EXPECT_EQ(readRoomDistribution(db, t).value_or(QVector<RoomSpan>{{}}).size(), 0);

  // Inserted out of order; the 1000th candidate's four-digit number is the
  // last of its room, not the first.
  for (const char* code : {"2601999", "26011000", "2601001", "2601002"}) seated(t, QString::fromLatin1(code), "第1试场", "理本");
  for (const char* code : {"2601005", "2601003", "2601004"}) seated(t, QString::fromLatin1(code), "第2试场", "理本");
  for (const char* code : {"2602002", "2602001"}) seated(t, QString::fromLatin1(code), "第1试场", "文本");
  seated(t, QStringLiteral("2602009"), nullptr, "文本");  // not yet given a room

  const auto spans = readRoomDistribution(db, t);
  ASSERT_TRUE(spans.has_value()) << db.lastError().toStdString();
  // As text, "26011000" sorts before "2601999" because its fifth character '1' is less than '9'. A
  // text ordering would therefore give 2601001--2601999. The expected 2601001--26011000 holds only
  // if codes are ordered as numbers. Within 第1试场 the 文本 span comes before the 理本 span, and the
  // candidate with no room is in no span.
  EXPECT_EQ(spanTexts(*spans), (QStringList{QStringLiteral("第1试场|2602001--2602002|文本|2"),
                                           QStringLiteral("第1试场|2601001--26011000|理本|4"),
                                           QStringLiteral("第2试场|2601003--2601005|理本|3")}));

  // A sheet table that does not exist gives no value at all, rather than an empty list.
  EXPECT_FALSE(readRoomDistribution(db, QStringLiteral("no_such_sheet")).has_value());
}

// What a .docx holds: the named entry of the zip, "" when it is missing.
QByteArray zipEntry(const QString& path, const char* name) {
  // A path that is missing or is not a zip yields an empty array, the same result as a missing
  // entry.
  unzFile uf = unzOpen(QFile::encodeName(path).constData());
  if (!uf) return {};
  QByteArray out;
  // The 1 asks minizip for a case-sensitive match of the entry name.
  if (unzLocateFile(uf, name, 1) == UNZ_OK && unzOpenCurrentFile(uf) == UNZ_OK) {
    char buf[4096];
    int n;
    while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0) out.append(buf, n);
    // Closing the entry lets minizip check its CRC. A failed check or a read error (negative n)
    // discards the bytes, so the caller sees the entry as missing.
    if (unzCloseCurrentFile(uf) != UNZ_OK || n < 0) out.clear();
  }
  unzClose(uf);
  return out;
}

// The texts of a Word document's paragraphs, in order.
QStringList documentTexts(const QByteArray& xml) {
  QStringList out;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    // r.name() is the local name, so Word's w:t text elements match "t" whatever their prefix.
    // Each element becomes one string, so a paragraph split into several runs gives several
    // entries.
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t")) out << r.readElementText();
  }
  // A parse error, for example an unescaped "&" from a room name, fails the test here as well as
  // cutting the list short.
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  return out;
}

TEST(RoomExportDocx, HoldsTheTitleTheHeaderRowAndOneRowPerSpan) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("试场分布表.docx"));
  // A three-byte file already stands at the target, so the export must replace it rather than fail
  // on it or add to it.
  QFile old(path);  // an earlier export is replaced
  ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
  old.close();

  // The second room name carries "&", "<" and double quotes, and it must come back unchanged
  // through the XML.
  const QVector<RoomSpan> spans{{QStringLiteral("第1试场"), QStringLiteral("2601001--26011000"), QStringLiteral("理本"), 4},
                                {QStringLiteral("A&B <楼>\"2\""), QStringLiteral("2602001--2602002"), QStringLiteral("文本"), 2}};
  ASSERT_TRUE(writeRoomDistributionDocx(path, QStringLiteral("期中考试试场分布表"), spans));

  // The content types must declare the main document part, and the package relationship must point
  // at word/document.xml.
  EXPECT_TRUE(zipEntry(path, "[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
  EXPECT_TRUE(zipEntry(path, "_rels/.rels").contains("Target=\"word/document.xml\""));
  const QByteArray xml = zipEntry(path, "word/document.xml");
  ASSERT_FALSE(xml.isEmpty());
  // The expected texts are the title, then the four column headings, then four cells per span in
  // the order given.
  EXPECT_EQ(documentTexts(xml),
            (QStringList{QStringLiteral("期中考试试场分布表"), QStringLiteral("试场"), QStringLiteral("考号范围"),
                         QStringLiteral("分类"), QStringLiteral("人数"), QStringLiteral("第1试场"),
                         QStringLiteral("2601001--26011000"), QStringLiteral("理本"), QStringLiteral("4"),
                         QStringLiteral("A&B <楼>\"2\""), QStringLiteral("2602001--2602002"), QStringLiteral("文本"),
                         QStringLiteral("2")}));
  // Only the document remains in the folder, with no temporary or leftover file from the replace.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("试场分布表.docx")});
}

TEST(RoomExportDocx, AFailedExportLeavesNoFileBehind) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A directory carrying the document's name gives the second case below a path where no file can
  // be written.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("已有文件夹.docx")));
  const QVector<RoomSpan> spans{{QStringLiteral("第1试场"), QStringLiteral("1--2"), QStringLiteral("理本"), 2}};
  const struct {
    const char* what;
    QString path;
  } cases[] = {
      {"a folder that does not exist", dir.filePath(QStringLiteral("没有的文件夹/试场分布表.docx"))},
      {"a folder where the file should go", dir.filePath(QStringLiteral("已有文件夹.docx"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each path must make the export return false.
    EXPECT_FALSE(writeRoomDistributionDocx(c.path, QStringLiteral("试场分布表"), spans));
  }
  // Only the folder made above is there: no document, no half-written part.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("已有文件夹.docx")});
  // The export left nothing inside that directory either.
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("已有文件夹.docx"))).isEmpty());
}

TEST(RoomPrinting, SplitsEachRoomIntoPagesOf40Or30) {
  // In these cases, 85 by 40 gives two full pages and 5 over, and 85 by 30 gives 30, 30 and 25.
  // Exactly 40 fits one page, and 0 candidates gives no page at all rather than one empty page.
  const struct {
    int candidates, perPage;
    QVector<int> sizes;
  } cases[] = {
      {85, 40, {40, 40, 5}},
      {85, 30, {30, 30, 25}},
      {40, 40, {40}},
      {1, 30, {1}},
      {0, 40, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.candidates << " by " << c.perPage);
    // pageRows returns, for each page, the zero-based indexes of its candidates.
    const auto pages = pageRows(c.candidates, c.perPage);
    QVector<int> sizes, all;
    for (const auto& p : pages) {
      sizes << p.size();
      all << p;
    }
    EXPECT_EQ(sizes, c.sizes);
    // expected holds 0 to candidates-1, so the concatenated pages must reproduce every index once
    // and in order.
    QVector<int> expected(c.candidates);
    for (int i = 0; i < c.candidates; ++i) expected[i] = i;
    EXPECT_EQ(all, expected);  // every candidate once, in order
  }
}

TEST(RoomPrinting, AsksFor40Or30AndStartsEachRoomOnItsOwnPage) {
  const struct {
    bool yes;
    int perPage;
  } answers[] = {{true, 40}, {false, 30}};
  // A "yes" answer means 40 per page and a "no" means 30, and each call must show exactly one
  // question.
  for (const auto& a : answers) {
    ui::ScriptedPrompt prompt;
    prompt.answer(a.yes);
    EXPECT_EQ(askPerPage(prompt), a.perPage);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.last().text, QStringLiteral("你选择40人打印还是30人打印？\r\n选择《是》设置40人打印，选择《否》设置30人打印。"));
    EXPECT_EQ(prompt.last().title, QStringLiteral("请你选择"));
  }

  // 45 candidates of room A with 2 of room B among them.
  QVector<QStringList> rows;
  // Each row is room, exam code, name, class and seat. B's two rows are slipped in after A's 10th
  // and 20th, so rooms must be gathered across the whole list rather than by adjacent runs.
  for (int i = 1; i <= 45; ++i) {
    rows << QStringList{QStringLiteral("A"), QString::number(2601000 + i), QStringLiteral("甲%1").arg(i), QStringLiteral("1班"),
                        QString::number(i)};
    if (i == 10 || i == 20) rows << QStringList{QStringLiteral("B"), QStringLiteral("260200%1").arg(i / 10), QStringLiteral("乙"),
                                                QStringLiteral("2班"), QString::number(i / 10)};
  }
  // At 40 per page, A's 45 rows make pages of 40 and 5, each headed with its page number out of 2.
  // B fits on one page, and that heading carries no page count.
  const auto pages = roomPages(QStringLiteral("期中考试"), rows, 40);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_EQ(pages[0].heading, QStringLiteral("期中考试　试场：A（第1页，共2页）"));
  EXPECT_EQ(pages[1].heading, QStringLiteral("期中考试　试场：A（第2页，共2页）"));
  EXPECT_EQ(pages[2].heading, QStringLiteral("期中考试　试场：B"));
  EXPECT_EQ(pages[0].rows.size(), 40);
  EXPECT_EQ(pages[1].rows.size(), 5);
  // Page rows drop the room column and keep four fields, and page 2 starts at A's 41st candidate.
  EXPECT_EQ(pages[1].rows.first(), (QStringList{QStringLiteral("2601041"), QStringLiteral("甲41"), QStringLiteral("1班"),
                                                QStringLiteral("41")}));
  EXPECT_EQ(pages[2].rows.size(), 2);
}

// Pixels of the image that are not white, within a band of its height.
int inked(const QImage& img, int fromY, int toY) {
  // Counts pixels in the rows from fromY up to, but not including, toY, across the full width.
  int n = 0;
  for (int y = fromY; y < toY; ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

TEST(RoomPrinting, APagePaintsItsHeadingAndOneLinePerCandidate) {
  test::qtApp();
  auto page = [](int candidates) {
    QVector<QStringList> rows;
    for (int i = 1; i <= candidates; ++i)
      rows << QStringList{QString::number(2601000 + i), QStringLiteral("考生%1").arg(i), QStringLiteral("高中1年级1班"),
                          QString::number(i)};
    QImage img(794, 1123, QImage::Format_RGB32);  // A4 at 96 dpi
    img.fill(Qt::white);
    QPainter p(&img);
    // The paint area is inset 40 pixels on every side, so nothing may appear above y = 40.
    paintRoomPage(p, img.rect().adjusted(40, 40, -40, -40), QStringLiteral("期中考试　试场：第1试场"), rows);
    p.end();
    return img;
  };
  const QImage full = page(40), short30 = page(30);
  const QString dir = qEnvironmentVariable("SA_SCREENSHOT_DIR");
  // A screenshot is written only when SA_SCREENSHOT_DIR is set and the folder can be made.
  if (!dir.isEmpty() && QDir().mkpath(dir)) full.save(QDir(dir).filePath(QStringLiteral("room_list_page.png")));

  // The band from 40 to 120 is the top of the paint area, where the heading is drawn.
  EXPECT_GT(inked(full, 40, 120), 500);  // the heading
  // A page of 30 is the top three quarters of a page of 40: the lines for
  // candidates 31..40 stay blank.
  const int bottom = full.height() - 140;
  // The band starts at 1123 - 140 = 983. It covers the last 100 pixels inside the area, which ends
  // at 1083, plus the 40-pixel margin below it.
  EXPECT_GT(inked(full, bottom, full.height()), 1000);
  EXPECT_EQ(inked(short30, bottom, short30.height()), 0);
  EXPECT_EQ(inked(full, 0, 30), 0);  // nothing outside the area given
}

TEST(RoomPrinting, ThePreviewOpensAndNothingOpensForNoCandidates) {
  test::qtApp();
  QVector<QStringList> rows;
  for (int i = 1; i <= 35; ++i)
    rows << QStringList{QStringLiteral("第1试场"), QString::number(2601000 + i), QStringLiteral("考生"), QStringLiteral("1班"),
                        QString::number(i)};
  bool previewed = false;
  // A zero-delay timer runs once the preview's own event loop is running. It finds the modal
  // dialog and rejects it, so printRoomLists can return, and previewed records that a preview
  // really appeared.
  QTimer::singleShot(0, [&] {
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
      previewed = true;
      preview->reject();
    }
  });
  ui::ScriptedPrompt prompt;
  // "No" chooses 30 per page, and scriptUsedUp then shows that the question was asked and its
  // answer taken.
  prompt.answer(false);
  printRoomLists(nullptr, prompt, QStringLiteral("期中考试"), rows);
  EXPECT_TRUE(previewed);
  EXPECT_TRUE(prompt.scriptUsedUp());

  prompt.clear();
  // With no rows, only this message appears and no question is asked.
  printRoomLists(nullptr, prompt, QStringLiteral("期中考试"), {});
  EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("没有可以打印的考生名单！")});
}

}  // namespace
}  // namespace sa::exams
