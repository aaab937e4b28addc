// The top-three export: every class's positions 1..3 of a ranked sheet in a
// Word document with the specified heading and columns, after the question;
// an unranked sheet, a sheet without positions and a declined question
// write nothing.
#include <minizip/unzip.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/exams/top_three_export.h"
#include "common/docx_table.h"
#include "tests/exams/exam_fixture.h"

namespace sa::exams {
namespace {

// The text of one entry of a zip archive; "" when it is missing.
QByteArray zipEntry(const QString& path, const char* name) {
  // Returns an empty array both when the archive cannot be opened and when the entry is absent, so
  // a caller can't tell these two cases apart.
  unzFile zf = unzOpen(QFile::encodeName(path).constData());
  if (!zf) return {};
  QByteArray out;
  if (unzLocateFile(zf, name, 0) == UNZ_OK && unzOpenCurrentFile(zf) == UNZ_OK) {
    char buffer[8192];
    int n;
    while ((n = unzReadCurrentFile(zf, buffer, sizeof buffer)) > 0) out.append(buffer, n);
    unzCloseCurrentFile(zf);
  }
  unzClose(zf);
  return out;
}

// The texts of the document's runs, in order.
QStringList runs(const QByteArray& xml) {
  QStringList out;
  const QString s = QString::fromUtf8(xml);
  int at = 0;
  // Only runs written with exactly this opening tag are collected. Because at is advanced past
  // each hit, the next search resumes after it.
  while ((at = s.indexOf(QStringLiteral("<w:t xml:space=\"preserve\">"), at)) >= 0) {
    // 26 is the length of the opening tag searched for above: 4 for <w:t, 1 for the space, 10 for
    // xml:space=, 10 for the quoted preserve and 1 for >.
    at += 26;
    out << s.mid(at, s.indexOf(QStringLiteral("</w:t>"), at) - at);
  }
  return out;
}

class TopThreeTest : public test::ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    if (HasFatalFailure()) return;
    sheet = make(QStringLiteral("期中"));
    const QString t = db::quoteName(sheet.table);
    // n numbers the eight candidates 1..8 across both classes and is passed as both numeric text
    // arguments of candidate.
    int n = 0;
    // The 2班 class is inserted first. The expected output lists 1班 before 2班 at each position, so
    // it shows that the export sorts rather than keeping insertion order.
    for (const char* cls : {"高中1年级2班", "高中1年级1班"})
      for (int place = 1; place <= 4; ++place) {
        // The name is the class text's last two characters followed by the place, e.g. 高中1年级2班
        // with place 1 gives 2班1.
        const QString name = QStringLiteral("%1%2").arg(QString::fromUtf8(cls).right(2)).arg(place);
        ++n;
        candidate(sheet.table, QString::number(n), name, QString::fromUtf8(cls), QString::number(n));
        exec(QStringLiteral("update %1 set ClassPlace=%2,GradeID=1,ClassID=%3 where name='%4'")
                 .arg(t)
                 .arg(place)
                 .arg(QString::fromUtf8(cls).contains(QStringLiteral("2班")) ? 2 : 1)
                 .arg(name));
      }
    // Marking the sheet ranked lets the export proceed. The second test clears this flag to get
    // the refusal.
    exec(QStringLiteral("update 登分表记录 set Sequenced='1' where TableEnglishName='%1'").arg(sheet.table));
  }
  SheetRow sheet;
  QTemporaryDir dir;
};

TEST_F(TopThreeTest, WritesEachClassesBestThreeAfterTheQuestion) {
  const QString path = dir.filePath(QStringLiteral("前三名.docx"));
  prompt.answer(true).choose(path);
  EXPECT_EQ(exportTopThree(db, prompt, sheet, dir.path()), path);
  EXPECT_EQ(prompt.shown().front().text, QStringLiteral("  你是否导出各班前三名到Word?"));
  EXPECT_EQ(prompt.shown().front().title, QStringLiteral("询问："));
  // The script held one answer and one chosen path, so both the question and the file choice must
  // have been consumed.
  EXPECT_TRUE(prompt.scriptUsedUp());
  // The document is written under a .part name first; none may remain after a successful export.
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
  // A non-empty content-types entry shows the file is a readable Word package, not just any zip.
  EXPECT_FALSE(zipEntry(path, "[Content_Types].xml").isEmpty());
  EXPECT_EQ(runs(zipEntry(path, "word/document.xml")),
            (QStringList{"2601期中前三名名单", "学生姓名", "所在班级", "名次",     //
                         "1班1", "高中1年级1班", "1", "2班1", "高中1年级2班", "1",  // by position, then class
                         "1班2", "高中1年级1班", "2", "2班2", "高中1年级2班", "2",  //
                         "1班3", "高中1年级1班", "3", "2班3", "高中1年级2班", "3"}));
}

TEST_F(TopThreeTest, NothingIsWrittenWhenItCannotOrShouldNot) {
  const QString path = dir.filePath(QStringLiteral("x.docx"));
  // Declined.
  prompt.answer(false).choose(path);
  EXPECT_EQ(exportTopThree(db, prompt, sheet), QString());
  // Declining ends the export at the question, so no file chooser is shown.
  EXPECT_EQ(prompt.shown().size(), 1u);
  prompt.clear();
  // Not ranked.
  exec(QStringLiteral("update 登分表记录 set Sequenced='0' where TableEnglishName='%1'").arg(sheet.table));
  prompt.answer(true).choose(path);
  EXPECT_EQ(exportTopThree(db, prompt, sheet), QString());
  EXPECT_EQ(prompt.last().text, QStringLiteral("请先排序"));
  prompt.clear();
  // Ranked, but nobody placed.
  exec(QStringLiteral("update 登分表记录 set Sequenced='1' where TableEnglishName='%1'").arg(sheet.table));
  // With the sheet still ranked, clearing every ClassPlace leaves no one in positions 1..3.
  exec(QStringLiteral("update %1 set ClassPlace=NULL").arg(db::quoteName(sheet.table)));
  prompt.answer(true).choose(path);
  EXPECT_EQ(exportTopThree(db, prompt, sheet), QString());
  EXPECT_EQ(prompt.last().text, QStringLiteral("没有获取任何前三名学生数据！请再试。"));
  // None of the three refusals created the chosen file.
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TopThreeTest, AFailedWriteLeavesTheOldFile) {
  const QString path = dir.filePath(QStringLiteral("old.docx"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // A directory at the temporary name makes writing the temporary file fail before the target is
  // touched.
  EXPECT_TRUE(QDir().mkpath(path + QStringLiteral(".part")));  // the temporary name is taken
  EXPECT_FALSE(docx::writeTableDocx(path, QStringLiteral("t"), {QStringLiteral("a")}, {}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The target is replaced only after the temporary file is complete, so a failed write keeps the
  // old bytes.
  EXPECT_EQ(f.readAll(), QByteArray("old"));
}

}  // namespace
}  // namespace sa::exams
