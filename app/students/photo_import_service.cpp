#include "app/students/photo_import_service.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <utility>
#include <vector>

namespace sa::students {

namespace {

const QString kSeparator = QStringLiteral("\r\n===================================================\r\n");
const QString kPrompt = QStringLiteral("提示");

// Files are written in batches, each in one transaction: a commit per photo
// would make the server flush its log for every file, which is what limits a
// run on a real disk. A batch is short so the log stays current.
constexpr int kBatchFiles = 50;
constexpr qint64 kBatchMs = 250;

QString keyColumn(PhotoKey key) {
  return key == PhotoKey::Name ? QStringLiteral("name") : QStringLiteral("StudentNumber");
}

// The bytes of a picture file; empty when it cannot be read or holds no
// picture (the entry window refuses such files as well).
QByteArray readPicture(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = f.readAll();
  if (bytes.isEmpty()) return {};
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) return {};
  return bytes;
}

class Run {
 public:
  Run(db::Connection& db, const PhotoImportRequest& request, const PhotoImportEvents& events)
      : db_(db), request_(request), events_(events) {}

  void log(const QString& text) {
    result.log += text;
    if (events_.log) events_.log(text);
  }
  void title(const QString& text) {
    if (events_.title) events_.title(text);
  }

  // Stores one file into the pupils of its class; the outcome is logged when
  // its batch is committed.
  void store(int n, const QString& path, const QString& classNumber) {
    title(kPhotoImportTitle + QStringLiteral("---正在处理第%1张...").arg(n));
    const QString key = photoKeyOf(path);
    const QByteArray bytes = readPicture(path);
    if (events_.showing) events_.showing(path, key, bytes);
    if (pending_.empty()) {
      inTransaction_ = db_.begin();
      batchClock_.start();
    }
    bool ok = false;
    if (!bytes.isEmpty()) {
      const QString sql = QStringLiteral("update 学籍表 set Photo=? where %1=%2 and ClassID=%3 and GradeID=%4;")
                              .arg(keyColumn(request_.key), db_.quoted(key), db_.quoted(classNumber),
                                   db_.quoted(request_.grade));
      // Counted only when it reached a pupil. The session counts matched rows;
      // the prepared statement's count is asked of the server, as the client
      // library does not keep it past the statement.
      ok = db_.executeWithBlob(sql, bytes) && db_.affectedRows() > 0;
      if (!ok && inTransaction_ && !db_.reachable()) {
        // The server dropped the batch with the connection.
        db_.rollback();
        inTransaction_ = false;
        for (Pending& p : pending_) p.ok = false;
      }
    }
    pending_.push_back({n, path, ok});
    if (int(pending_.size()) >= kBatchFiles || batchClock_.elapsed() >= kBatchMs) flush();
  }

  void flush() {
    if (pending_.empty()) return;
    if (inTransaction_ && !db_.commit()) {
      db_.rollback();
      for (Pending& p : pending_) p.ok = false;
    }
    inTransaction_ = false;
    QString lines;
    for (const Pending& p : pending_) {
      ++result.processed;
      p.ok ? ++result.succeeded : ++result.failed;
      lines += QStringLiteral("%1、%2  %3\r\n")
                   .arg(p.n)
                   .arg(QDir::toNativeSeparators(p.path),
                        p.ok ? QStringLiteral("已被成功处理") : QStringLiteral("处理处理失败"));
    }
    pending_.clear();
    log(lines);
  }

  void summary() {
    log(kSeparator + QStringLiteral("处理结果如下：\r\n") + QStringLiteral("共处理了%1张照片\r\n").arg(result.processed) +
        QStringLiteral("其中%1张照片处理失败\r\n").arg(result.failed) +
        QStringLiteral("其中有%1张照片成功处理\r\n").arg(result.succeeded));
  }

  // The names shared by several pupils of the class, with their counts.
  // `closing(m)` gives the class line for m such pupils, `none` the line when
  // there are none.
  void duplicates(const QString& classNumber, const QString& closingTemplate, const QString& none) {
    const QString where = QStringLiteral(" where ClassID=%1 and GradeID=%2 ")
                              .arg(db_.quoted(classNumber), db_.quoted(request_.grade));
    QString text = kSeparator;
    db::Result r;
    if (db_.execute(QStringLiteral("truncate tmp;")) &&
        db_.execute(QStringLiteral("insert into tmp  select `name` ,count(`name`) as aa  from 学籍表") + where +
                    QStringLiteral(" group by name;")))
      r = db_.query(QStringLiteral("select * from tmp where number>1 order by number+0 desc, word;"));
    if (r.ok() && r.rowCount() > 0) {
      text += QStringLiteral("姓名相同的学生：\r\n");
      int pupils = 0;
      for (int i = 0; i < r.rowCount(); ++i) {
        r.seek(i);
        text += QStringLiteral("%1: %2位。\r\n").arg(r.value(0), r.value(1));
        pupils += r.value(1).toInt();
      }
      text += closingTemplate.arg(pupils);
    } else if (r.ok()) {
      text += none;
    } else {
      text += QStringLiteral("查询姓名相同的学生失败：") + db_.lastError() + QStringLiteral("\r\n");
    }
    log(text);
  }

  void withoutPhoto(const QString& classNumber, const QString& heading) {
    QString text = kSeparator + heading;
    db::Result r = db_.query(QStringLiteral("select name from 学籍表 where ClassID=%1 and GradeID=%2 and "
                                            "(Photo is null or Photo ='') order by name, ID;")
                                 .arg(db_.quoted(classNumber), db_.quoted(request_.grade)));
    if (!r.ok()) {
      text += QStringLiteral("查询失败：") + db_.lastError() + QStringLiteral("\r\n");
    } else if (r.rowCount() == 0) {
      text += QStringLiteral("无\r\n");
    } else {
      for (int i = 0; i < r.rowCount(); ++i) {
        r.seek(i);
        text += r.value(0) + QStringLiteral("   ");
      }
      text += QStringLiteral("\r\n");
    }
    log(text);
  }

  PhotoImportResult result;

 private:
  struct Pending {
    int n;
    QString path;
    bool ok;
  };
  db::Connection& db_;
  const PhotoImportRequest& request_;
  const PhotoImportEvents& events_;
  std::vector<Pending> pending_;
  bool inTransaction_ = false;
  QElapsedTimer batchClock_;
};

// Extensions are compared in lower case: a school's camera writes 张三.JPG.
void collect(const QDir& dir, const QString& suffix, bool withSubFolders, QStringList& out) {
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (f.fileName().toLower().endsWith(suffix)) out << f.filePath();
  if (!withSubFolders) return;
  // Linked folders are left out: a link back up the tree would never end.
  for (const QFileInfo& d :
       dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase))
    collect(QDir(d.filePath()), suffix, true, out);
}

}  // namespace

QStringList photoImportGrades(db::Connection& db) {
  QStringList out;
  db::Result r = db.query(QStringLiteral("select distinct GradeID from 班级表 order by GradeID+0, GradeID;"));
  for (int i = 0; r.ok() && i < r.rowCount(); ++i) {
    r.seek(i);
    out << r.value(0);
  }
  return out;
}

QStringList photoImportClasses(db::Connection& db, const QString& grade) {
  QStringList out;
  db::Result r = db.query(QStringLiteral("select distinct ClassID from 班级表 where GradeID=%1 order by ClassID+0, ClassID;")
                              .arg(db.quoted(grade)));
  for (int i = 0; r.ok() && i < r.rowCount(); ++i) {
    r.seek(i);
    out << r.value(0);
  }
  return out;
}

QString photoKeyOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

QString classNumberOfFolder(const QString& folderName) {
  // Folders typed with ASCII brackets are meant the same way.
  for (const auto& [open, close] : {std::pair{QStringLiteral("（"), QStringLiteral("）")},
                                    std::pair{QStringLiteral("("), QStringLiteral(")")}}) {
    if (!folderName.endsWith(close)) continue;
    const int from = folderName.lastIndexOf(open);
    if (from < 0) continue;
    return folderName.mid(from + open.size(), folderName.size() - close.size() - from - open.size());
  }
  return folderName;
}

QStringList photoFiles(const QString& folder, PhotoType type, bool withSubFolders) {
  QStringList out;
  collect(QDir(folder), type == PhotoType::Jpg ? QStringLiteral(".jpg") : QStringLiteral(".gif"), withSubFolders, out);
  return out;
}

PhotoImportResult importPhotos(db::Connection& db, ui::Prompt& prompt, const PhotoImportRequest& request,
                               const PhotoImportEvents& events) {
  if (request.grade.isEmpty()) {
    prompt.message(QStringLiteral("请选择级段。"), kPrompt, ui::Icon::Information);
    return {};
  }
  if (request.classEntry.isEmpty()) {
    prompt.message(QStringLiteral("请选择班级。"), kPrompt, ui::Icon::Information);
    return {};
  }
  if (request.folder.isEmpty()) {
    prompt.message(QStringLiteral("请选择照片文件的储存地址。"), kPrompt, ui::Icon::Information);
    return {};
  }
  if (!QFileInfo(request.folder).isDir()) {
    prompt.message(QStringLiteral("照片文件夹不存在：") + QDir::toNativeSeparators(request.folder), kPrompt,
                   ui::Icon::Exclamation);
    return {};
  }
  // The working table belongs to this session alone, so two workstations
  // importing at once cannot empty each other's counts.
  if (!db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `tmp`;")) ||
      !db.execute(QStringLiteral("CREATE TEMPORARY TABLE `tmp` (`word` varchar(200) DEFAULT '0', `number` varchar(10) "
                                 "DEFAULT '0') ENGINE=InnoDB DEFAULT CHARSET=gbk;"))) {
    prompt.message(QStringLiteral("处理失败。"), QStringLiteral("错误"), ui::Icon::Error);
    return {};
  }
  if (events.started) events.started();

  Run run(db, request, events);
  run.result.ran = true;
  const bool wholeGrade = request.classEntry == kWholeGrade;
  if (!wholeGrade) {
    const QStringList files = photoFiles(request.folder, request.type, false);
    for (int i = 0; i < files.size(); ++i) run.store(i + 1, files[i], request.classEntry);
    run.flush();
    run.summary();
    run.title(kPhotoImportTitle + QStringLiteral("---正在计算名字重复的学生..."));
    const QString c = request.classEntry;
    if (request.key == PhotoKey::Name)
      run.duplicates(c, QStringLiteral("（") + c + QStringLiteral("）班有%1位姓名相同的学生，请单独处理。\r\n"),
                     QStringLiteral("没有发现姓名相同的学生。\r\n"));
    run.withoutPhoto(c, QStringLiteral("还没有照片的学生名单：\r\n"));
  } else {
    if (events.clearLog) events.clearLog();
    const QStringList files = photoFiles(request.folder, request.type, true);
    run.title(kPhotoImportTitle + QStringLiteral("---正在准备照片（共%1张）").arg(files.size()));
    for (int i = 0; i < files.size(); ++i)
      run.store(i + 1, files[i], classNumberOfFolder(QFileInfo(files[i]).dir().dirName()));
    run.flush();
    run.summary();
    run.title(kPhotoImportTitle + QStringLiteral("---正在计算名字重复的学生..."));
    const int classes = int(photoImportClasses(db, request.grade).size());
    for (int k = 1; k <= classes; ++k) {
      const QString c = QString::number(k);
      run.duplicates(c, c + QStringLiteral("班有%1位姓名相同的学生，请单独处理。\r\n"),
                     QStringLiteral("(") + c + QStringLiteral(")班没有发现姓名相同的学生。\r\n"));
      run.withoutPhoto(c, QStringLiteral("(") + c + QStringLiteral(")班还没有照片的学生名单：\r\n"));
    }
  }
  db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS `tmp`;"));
  run.title(kPhotoImportTitle);
  return run.result;
}

}  // namespace sa::students
