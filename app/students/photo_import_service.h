#pragma once
// The batch photo import ("学生照片批量导入"): picture files named after the
// pupils (by name or registry number) are stored whole into 学籍表.Photo, for
// one class (one folder) or a whole grade (a folder tree, one sub-folder per
// class), followed by a report of ambiguous names and pupils still without a
// photo. No widgets here; the window follows the run through PhotoImportEvents.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::students {

// The class entry that stands for every class of the grade.
inline const QString kWholeGrade = QStringLiteral("全级段");
inline const QString kPhotoImportTitle = QStringLiteral("学生照片批量导入");

enum class PhotoKey { Name, StudentNumber };  // "学生姓名", "身份证号"
enum class PhotoType { Jpg, Gif };

struct PhotoImportRequest {
  QString grade;       // GradeID
  QString classEntry;  // a ClassID, or kWholeGrade
  QString folder;
  PhotoKey key = PhotoKey::Name;
  PhotoType type = PhotoType::Jpg;
};

// What the window shows while the run goes on. Every member may be empty.
struct PhotoImportEvents {
  std::function<void()> started;                       // the inputs are to be locked
  std::function<void(const QString&)> title;           // the window title
  std::function<void()> clearLog;
  std::function<void(const QString&)> log;             // text appended to the log
  // The file being stored: its path, its key and its bytes.
  std::function<void(const QString&, const QString&, const QByteArray&)> showing;
};

struct PhotoImportResult {
  bool ran = false;  // false when the checks or the working table stopped it
  int processed = 0;
  int failed = 0;
  int succeeded = 0;
  QString log;  // the whole log text, lines ended by "\r\n"
};

// The grades offered: the distinct GradeID values of 班级表.
QStringList photoImportGrades(db::Connection& db);
// The class numbers of a grade (without the kWholeGrade entry).
QStringList photoImportClasses(db::Connection& db, const QString& grade);

// A file's key: its name without folder and without the text from the last "." on.
QString photoKeyOf(const QString& path);
// The class number a whole-grade run takes from a file's folder: the text in
// the last brackets of a name ending with "）" (七（3） gives 3), else the name.
QString classNumberOfFolder(const QString& folderName);

// The files a run takes, in the order it takes them: those directly in the
// folder, or (whole grade) those of the folder and all its sub-folders.
// Extensions are matched without regard to case.
QStringList photoFiles(const QString& folder, PhotoType type, bool withSubFolders);

// "开始批量执行". Checks the request (messages titled "提示"), prepares the
// working table ("处理失败。" on failure), stores the files and writes the
// report. A file that cannot be read, is no picture, or whose key matches no
// pupil of its class is counted as failed; the run goes on.
PhotoImportResult importPhotos(db::Connection& db, ui::Prompt& prompt, const PhotoImportRequest& request,
                               const PhotoImportEvents& events = {});

}  // namespace sa::students
