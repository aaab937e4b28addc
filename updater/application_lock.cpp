#include "updater/application_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace sa::updater {

QString applicationLockPath(const QString& folder) {
  // Must stay the identifier of the application's single-instance guard.
  const QByteArray hash =
      QCryptographicHash::hash((QStringLiteral("我的程序标识") + QDir(folder).absolutePath()).toUtf8(),
                               QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  return QDir::temp().filePath(QStringLiteral("schooladmin-") + QString::fromLatin1(hash) + QStringLiteral(".lock"));
}

std::unique_ptr<QLockFile> waitForApplicationEnd(const QString& folder, int timeoutMs) {
  auto lock = std::make_unique<QLockFile>(applicationLockPath(folder));
  // A lock left by a copy that crashed is taken over at once.
  lock->setStaleLockTime(0);
  const QDeadlineTimer deadline(timeoutMs);
  while (!lock->tryLock(0)) {
    if (deadline.hasExpired()) return nullptr;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
  }
  return lock;
}

}  // namespace sa::updater
