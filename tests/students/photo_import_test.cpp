// The batch photo import: files matched to pupils by name or registry number,
// for one class folder or a whole grade's folder tree, and the report of
// ambiguous names and pupils still without a photo.
#include <QDir>
#include <QFile>

#include "app/students/photo_import_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/students/student_records_fixture.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/test_database.h"

namespace sa::students {
namespace {

using test::PupilRow;

// Raw bytes of a file on disk. Comparing them with the stored Photo column shows that the import
// keeps each file byte for byte. A failed open is reported as a non-fatal failure that names the
// path.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// Each test gets a temporary folder tree for the photo files and a school whose grade 7 has the
// classes 1, 2 and 4 but no class 3. It also gets a scripted prompt that records messages instead
// of showing them.
class PhotoImport : public test::DatabaseTest {
 protected:
  void SetUp() override {
    test::qtApp();
    DatabaseTest::SetUp();
    // A fatal failure in the database setup leaves no usable connection, so the school fixture is
    // not built on it.
    if (HasFatalFailure()) return;
    // Every folder and picture of a test lives under this temporary directory.
    ASSERT_TRUE(dir.isValid());
    school = std::make_unique<test::SchoolFixture>(db);
    // Grade 7 lists the classes 1, 2 and 4.
    school->addClass(QStringLiteral("七（1）班"), QStringLiteral("7"), QStringLiteral("1"));
    school->addClass(QStringLiteral("七（2）班"), QStringLiteral("7"), QStringLiteral("2"));
    school->addClass(QStringLiteral("七（4）班"), QStringLiteral("7"), QStringLiteral("4"));
  }

  // Adds a pupil to the in-school table with code "0" and the given registry number, which is
  // empty by default. Returns the new row's ID, which photo() uses to read the stored picture
  // back.
  QString pupil(const QString& cls, const QString& name, const QString& number = {}) {
    return school->addPupil(QStringLiteral("学籍表"),
                            PupilRow(cls, name, QStringLiteral("男"), QStringLiteral("0"),
                                     {{QStringLiteral("StudentNumber"), number}}));
  }
  // Exactly one row must match the ID. An empty result means that no photo was stored for that
  // pupil.
  QByteArray photo(const QString& id) {
    db::Result r = db.query(QStringLiteral("select Photo from 学籍表 where ID=") + id);
    EXPECT_TRUE(r.ok() && r.rowCount() == 1);
    r.seek(0);
    return r.bytes(QStringLiteral("Photo"));
  }
  // Creates the folder and any missing parents under the temporary directory, so a nested path
  // such as a subfolder inside a class folder works. Returns the folder's full path.
  QString folder(const QString& relative) {
    const QString path = dir.filePath(relative);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
  // Writes a real picture file and returns its path. Files in different colours have different
  // bytes, so a photo stored on the wrong pupil fails the byte comparison.
  QString picture(const QString& folderPath, const QString& name, QColor colour = Qt::red) {
    return test::writePicture(folderPath, name, colour);
  }

  QTemporaryDir dir;
  std::unique_ptr<test::SchoolFixture> school;
  ui::ScriptedPrompt prompt;
};

TEST_F(PhotoImport, OneClassStoresTheFilesWholeAndReportsAmbiguousAndMissingPupils) {
  const QString zhang = pupil(QStringLiteral("七（1）班"), QStringLiteral("张三"));
  const QString wang1 = pupil(QStringLiteral("七（1）班"), QStringLiteral("王芳"));
  const QString wang2 = pupil(QStringLiteral("七（1）班"), QStringLiteral("王芳"));
  // An apostrophe in the name must survive the lookup by name.
  const QString quoted = pupil(QStringLiteral("七（1）班"), QStringLiteral("D'Arcy"));
  // This pupil's only file in the class folder is not a picture, so the pupil ends up in the list
  // of pupils without a photo.
  const QString broken = pupil(QStringLiteral("七（1）班"), QStringLiteral("坏图"));
  // This pupil has the same name as a class-1 pupil but is in class 2, so a one-class run must
  // leave it alone.
  const QString other = pupil(QStringLiteral("七（2）班"), QStringLiteral("张三"));
  // Another workstation's base table of the same name must stay untouched.
  school->run(QStringLiteral("create table tmp (word varchar(200), number varchar(10)) default charset=gbk"));
  school->run(QStringLiteral("insert into tmp values ('别人的','9')"));

  const QString f = folder(QStringLiteral("七（1）"));
  const QString zhangFile = picture(f, QStringLiteral("张三.JPG"), Qt::red);
  const QString wangFile = picture(f, QStringLiteral("王芳.jpg"), Qt::green);
  const QString quotedFile = picture(f, QStringLiteral("D'Arcy.jpg"), Qt::blue);
  picture(f, QStringLiteral("无此人.jpg"));
  {
    QFile bad(f + QStringLiteral("/坏图.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
  }
  picture(f, QStringLiteral("李四.gif"));                   // another type
  picture(folder(QStringLiteral("七（1）/补拍")), QStringLiteral("坏图.jpg"));  // not in this folder

  // The request gives the grade, the class number, the folder, the key and the file type. The
  // class is the bare number "1", not the class name.
  const PhotoImportResult r = importPhotos(
      db, prompt, {QStringLiteral("7"), QStringLiteral("1"), f, PhotoKey::Name, PhotoType::Jpg});

  ASSERT_TRUE(r.ran);
  EXPECT_EQ(prompt.shown().size(), 0u);
  // Five JPG files lie directly in the folder, the upper-case .JPG among them. The GIF and the
  // file in the subfolder are not counted. Three of the five match pupils and are stored, so 5 = 3
  // + 2.
  EXPECT_EQ(r.processed, 5);
  EXPECT_EQ(r.failed, 2);  // a file matching nobody and one that is no picture
  EXPECT_EQ(r.succeeded, 3);
  EXPECT_EQ(photo(zhang), bytesOf(zhangFile));
  EXPECT_EQ(photo(wang1), bytesOf(wangFile));
  // One file is stored on both pupils who share that name, and the duplicate is still reported in
  // the log.
  EXPECT_EQ(photo(wang2), bytesOf(wangFile));
  EXPECT_EQ(photo(quoted), bytesOf(quotedFile));
  EXPECT_TRUE(photo(broken).isEmpty());
  EXPECT_TRUE(photo(other).isEmpty());  // same name, other class

  // Each file gets its own log line, with the path in native separators and a CRLF ending.
  EXPECT_TRUE(r.log.contains(QStringLiteral("、") + QDir::toNativeSeparators(f + QStringLiteral("/无此人.jpg")) +
                             QStringLiteral("  处理处理失败\r\n")));
  EXPECT_TRUE(r.log.contains(QStringLiteral("、") + QDir::toNativeSeparators(zhangFile) + QStringLiteral("  已被成功处理\r\n")));
  EXPECT_TRUE(r.log.contains(QStringLiteral("处理结果如下：\r\n共处理了5张照片\r\n其中2张照片处理失败\r\n其中有3张照片成功处理\r\n")));
  EXPECT_TRUE(r.log.contains(QStringLiteral("姓名相同的学生：\r\n王芳: 2位。\r\n（1）班有2位姓名相同的学生，请单独处理。\r\n")));
  // Only the pupil with the unreadable file is listed, and each name is followed by three spaces.
  // The class-2 pupil of the same name is absent because the report covers only the chosen class.
  EXPECT_TRUE(r.log.endsWith(QStringLiteral("还没有照片的学生名单：\r\n坏图   \r\n")));
  // The base table created before the run still holds just its one row afterwards.
  EXPECT_EQ(school->value(QStringLiteral("select group_concat(word) from tmp")), QStringLiteral("别人的"));
}

// With the registry number as the key, two pupils of the same name are told apart, and only the
// one whose number names the file gets the photo.
TEST_F(PhotoImport, OneClassByRegistryNumberListsNoDuplicates) {
  const QString a = pupil(QStringLiteral("七（2）班"), QStringLiteral("王芳"), QStringLiteral("20240101"));
  const QString b = pupil(QStringLiteral("七（2）班"), QStringLiteral("王芳"), QStringLiteral("20240102"));
  const QString f = folder(QStringLiteral("二班"));
  const QString file = picture(f, QStringLiteral("20240101.jpg"));

  const PhotoImportResult r = importPhotos(
      db, prompt, {QStringLiteral("7"), QStringLiteral("2"), f, PhotoKey::StudentNumber, PhotoType::Jpg});

  EXPECT_EQ(r.succeeded, 1);
  EXPECT_EQ(photo(a), bytesOf(file));
  EXPECT_TRUE(photo(b).isEmpty());
  EXPECT_FALSE(r.log.contains(QStringLiteral("姓名相同")));  // asked only when names are the key
  EXPECT_TRUE(r.log.endsWith(QStringLiteral("还没有照片的学生名单：\r\n王芳   \r\n")));
}

// In a whole-grade run the class comes from the name of the folder that holds each file. The root
// named 1 gives class 1, and the folder named 2 inside another subfolder gives class 2. The
// class-3 folder matches no class, so 4 files are processed and 1 fails.
TEST_F(PhotoImport, AWholeGradeTakesTheClassFromEachFilesFolder) {
  const QString a1 = pupil(QStringLiteral("七（1）班"), QStringLiteral("张三"));
  const QString b1 = pupil(QStringLiteral("七（1）班"), QStringLiteral("李四"));
  const QString a2 = pupil(QStringLiteral("七（2）班"), QStringLiteral("张三"));
  pupil(QStringLiteral("七（2）班"), QStringLiteral("王芳"));
  pupil(QStringLiteral("七（2）班"), QStringLiteral("王芳"));
  const QString a4 = pupil(QStringLiteral("七（4）班"), QStringLiteral("赵六"));
  // The chosen folder is named 1, so a photo lying in it belongs to class 1.
  const QString root = folder(QStringLiteral("1"));
  const QString fa1 = picture(folder(QStringLiteral("1/七（1）")), QStringLiteral("张三.jpg"), Qt::red);
  const QString fb1 = picture(root, QStringLiteral("李四.jpg"), Qt::yellow);
  const QString fa2 = picture(folder(QStringLiteral("1/分校/2")), QStringLiteral("张三.jpg"), Qt::green);
  picture(folder(QStringLiteral("1/七（3）")), QStringLiteral("张三.jpg"));  // no class 3

  prompt.clear();
  const PhotoImportResult r = importPhotos(
      db, prompt, {QStringLiteral("7"), kWholeGrade, root, PhotoKey::Name, PhotoType::Jpg});

  EXPECT_EQ(r.processed, 4);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(photo(a1), bytesOf(fa1));
  EXPECT_EQ(photo(b1), bytesOf(fb1));
  EXPECT_EQ(photo(a2), bytesOf(fa2));
  // No file lies in a folder for class 4, so its pupil gets no photo.
  EXPECT_TRUE(photo(a4).isEmpty());
  // Reports for the class numbers 1..3 (three classes listed), not for 4.
  EXPECT_TRUE(r.log.contains(QStringLiteral("(1)班没有发现姓名相同的学生。\r\n")));
  EXPECT_TRUE(r.log.contains(QStringLiteral("(1)班还没有照片的学生名单：\r\n无\r\n")));
  // The duplicate line for class 2 has no brackets around the number.
  EXPECT_TRUE(r.log.contains(QStringLiteral("姓名相同的学生：\r\n王芳: 2位。\r\n2班有2位姓名相同的学生，请单独处理。\r\n")));
  // Both same-named pupils of class 2 are listed, one entry each.
  EXPECT_TRUE(r.log.contains(QStringLiteral("(2)班还没有照片的学生名单：\r\n王芳   王芳   \r\n")));
  // Class 3 still gets a heading with 无, even though the grade has no class 3.
  EXPECT_TRUE(r.log.contains(QStringLiteral("(3)班还没有照片的学生名单：\r\n无\r\n")));
  EXPECT_FALSE(r.log.contains(QStringLiteral("(4)班")));
}

// Each case leaves out one choice. The run must stop with the matching information prompt before
// the started event fires.
TEST_F(PhotoImport, MissingChoicesStopBeforeAnythingRuns) {
  const QString f = folder(QStringLiteral("x"));
  struct Case {
    PhotoImportRequest request;
    const char* message;
  } cases[] = {
      {{QString(), QStringLiteral("1"), f, PhotoKey::Name, PhotoType::Jpg}, "请选择级段。"},
      {{QStringLiteral("7"), QString(), f, PhotoKey::Name, PhotoType::Jpg}, "请选择班级。"},
      {{QStringLiteral("7"), QStringLiteral("1"), QString(), PhotoKey::Name, PhotoType::Jpg}, "请选择照片文件的储存地址。"},
  };
  for (const Case& c : cases) {
    prompt.clear();
    bool started = false;
    PhotoImportEvents events;
    events.started = [&] { started = true; };
    EXPECT_FALSE(importPhotos(db, prompt, c.request, events).ran);
    EXPECT_FALSE(started);
    EXPECT_EQ(prompt.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(prompt.last().title, QStringLiteral("提示"));
    EXPECT_EQ(prompt.last().icon, ui::Icon::Information);
  }
}

// photoKeyOf drops only the last extension, so a name with a further dot keeps that dot, and an
// apostrophe stays. classNumberOfFolder takes the number from a trailing bracket, full-width or
// ASCII, or from a name made only of digits. Any other name comes back unchanged, including one
// whose bracket is not at the end.
TEST(PhotoKeys, KeysAndClassNumbersComeFromTheNames) {
  const std::pair<const char*, const char*> keys[] = {
      {"/a/张三.JPG", "张三"}, {"/a/李四.backup.jpg", "李四.backup"}, {"/a/O'Neil.gif", "O'Neil"}};
  for (const auto& [path, key] : keys) EXPECT_EQ(photoKeyOf(QString::fromUtf8(path)), QString::fromUtf8(key)) << path;
  const std::pair<const char*, const char*> folders[] = {
      {"七（3）", "3"}, {"3", "3"}, {"初一（12）", "12"}, {"七(5)", "5"}, {"照片", "照片"}, {"（1）班", "（1）班"}};
  for (const auto& [name, number] : folders)
    EXPECT_EQ(classNumberOfFolder(QString::fromUtf8(name)), QString::fromUtf8(number)) << name;
}

}  // namespace
}  // namespace sa::students
