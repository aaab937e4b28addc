/*
 * Drives the updater's three roles. The starter copies the running program to temp.dat and starts
 * that copy with -g. The downloader fetches the archive into temp.temp, polling ArchiveDownload on
 * a 10 ms timer to update the window. It then stages the archive, waits for the application's
 * lock, installs, and starts 软件升级.exe with -d and the skipped paths. The finisher reports those
 * paths, removes the copy and starts the application. busy_ feeds the window's close guard, and
 * every failure goes through fail, which cleans up and restarts the application.
 */
#include "updater/updater_flow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include "common/ini_file.h"
#include "updater/application_lock.h"
#include "updater/updater_window.h"

namespace sa::updater {

namespace {
const QString kArchive = QStringLiteral("temp.temp");
const QString kCopy = QStringLiteral("temp.dat");
const QString kUpdater = QStringLiteral("软件升级.exe");
const QString kStaging = QStringLiteral(".update-staging");
const QString kPrevious = QStringLiteral(".update-previous");

// For example, 1024 bytes gives "1.00" and 440402 bytes gives "430.08".
QString kilobytes(qint64 bytes) { return QString::number(double(bytes) / 1024.0, 'f', 2); }
}  // namespace

UpdaterFlow::UpdaterFlow(UpdaterOptions options, UpdaterWindow& window, ui::Prompt& prompt, QObject* parent)
    : QObject(parent), options_(std::move(options)), window_(window), prompt_(prompt) {
  // The window refuses closing while busy_ is true, from runDownloader until downloaded or fail
  // clears it.
  window_.setCloseGuard([this] { return busy_; });
  download_.setStallTimeout(options_.stallMs);
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &UpdaterFlow::tick);
  connect(&download_, &ArchiveDownload::finished, this, &UpdaterFlow::downloaded);
}

UpdaterFlow::~UpdaterFlow() = default;

QString UpdaterFlow::path(const QString& name) const { return QDir(options_.folder).filePath(name); }

bool UpdaterFlow::runStarter(const QString& selfPath) {
  const QString copy = path(kCopy);
  // The old copy is removed first because QFile::copy does not overwrite an existing file.
  QFile::remove(copy);
  if (!QFile::copy(selfPath, copy)) {
    window_.setStatus(QStringLiteral("升级失败：无法复制升级程序"));
    return false;
  }
  // The copy gets the source's permissions plus owner read and execute, so it can be started.
  QFile::setPermissions(copy, QFile::permissions(selfPath) | QFile::ExeOwner | QFile::ReadOwner);
  if (!QProcess::startDetached(copy, {QStringLiteral("-g")}, options_.folder)) {
    window_.setStatus(QStringLiteral("升级失败：无法启动升级程序"));
    return false;
  }
  return true;
}

void UpdaterFlow::runDownloader() {
  busy_ = true;
  QString error;
  if (!download_.start(QUrl(options_.zipAddress), path(kArchive), &error)) {
    fail(error);
    return;
  }
  // Calling tick once at the start shows a status before the first timer interval.
  tick();
  timer_.start();
}

void UpdaterFlow::tick() {
  const qint64 total = download_.total();
  // The total stays 0 until downloadProgress reports a length.
  if (total <= 0) {
    window_.setStatus(QStringLiteral("正在读取远程升级文件信息...."));
    return;
  }
  const qint64 got = download_.received();
  // For example, 440402 of 1048576 bytes rounds to 42.
  const int percent = int(qRound(double(got) * 100.0 / double(total)));
  window_.setProgress(percent);
  window_.setStatus(QString::number(percent) + QStringLiteral("%  正在下载更新文件(") + kilobytes(got) +
                    QStringLiteral("KB/") + kilobytes(total) + QStringLiteral("KB)"));
}

void UpdaterFlow::downloaded(bool ok, const QString& error) {
  // The timer stops before staging, whose progress callback processes events, so no tick can
  // overwrite the install progress.
  timer_.stop();
  if (!ok) {
    fail(error);
    return;
  }
  tick();
  const StagedArchive staged =
      stageArchive(path(kArchive), path(kStaging), options_.limits, [this](int percent) {
        window_.setProgress(percent);
        window_.setWindowTitle(QStringLiteral("正在安装更新文件：") + QString::number(percent) + QStringLiteral("%"));
        // Repaints run during staging, but user input is held back until it ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
  if (!staged.ok) {
    fail(staged.error);
    return;
  }
  window_.setStatus(QStringLiteral("正在等待校务管理系统退出...."));
  // The lock is held through the whole install, so the application cannot start while files are
  // being moved.
  const std::unique_ptr<QLockFile> lock = waitForApplicationEnd(options_.folder, options_.lockWaitMs);
  if (!lock) {
    fail(QStringLiteral("校务管理系统没有退出"));
    return;
  }
  const InstallResult installed = installStaged(path(kStaging), staged.files, options_.folder, path(kPrevious));
  if (!installed.ok) {
    // The lock is released before fail, because fail waits for the same lock itself.
    lock->unlock();
    fail(installed.error);
    return;
  }
  QFile::remove(path(kArchive));
  lock->unlock();
  busy_ = false;
  QStringList args{QStringLiteral("-d")};
  args += staged.skipped;
  // The archive may have brought a new updater; whichever is there finishes.
  if (!QProcess::startDetached(path(kUpdater), args, options_.folder)) startApplication(options_.folder);
  emit done();
}

void UpdaterFlow::fail(const QString& error) {
  timer_.stop();
  failed_ = true;
  QFile::remove(path(kArchive));
  QDir(path(kStaging)).removeRecursively();
  window_.setWindowTitle(QStringLiteral("软件升级"));
  window_.setProgress(0);
  window_.setStatus(QStringLiteral("升级失败：") + error);
  // The installation is as it was; bring it back once the old copy has gone.
  if (const auto lock = waitForApplicationEnd(options_.folder, options_.lockWaitMs)) lock->unlock();
  startApplication(options_.folder);
  busy_ = false;
  // An unattended run quits at once; otherwise the window stays open with the error until it is
  // closed.
  if (options_.unattended) emit done();
}

void UpdaterFlow::runFinisher(const QStringList& skipped) {
  window_.setStatus(QStringLiteral("更新完成"));
  window_.setProgress(100);
  QString text = QStringLiteral("更新完成");
  if (!skipped.isEmpty())
    text += QStringLiteral("\n\n为保留本机数据，以下文件没有更新：\n") + skipped.join(QLatin1Char('\n'));
  if (!options_.unattended) prompt_.message(text, QStringLiteral("提示"), ui::Icon::None);
  // The finisher runs as 软件升级.exe, not as temp.dat, so the copy can be removed here.
  QFile::remove(path(kCopy));
  startApplication(options_.folder);
  emit done();
}

bool UpdaterFlow::startApplication(const QString& folder) {
  const QString name = IniFile(QDir(folder).filePath(QStringLiteral("config.ini")))
                           .read(QStringLiteral("OpenIcon"), QStringLiteral("Icon"))
                           .trimmed();
  // Only a bare file name is accepted: separators, a drive colon, "." and ".." are refused, so the
  // program path stays directly in the folder.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')) || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  const QFileInfo program(QDir(folder).filePath(name));
  // isFile is false both for a missing name and for a directory.
  if (!program.isFile()) return false;
  return QProcess::startDetached(program.absoluteFilePath(), {}, folder);
}

}  // namespace sa::updater
