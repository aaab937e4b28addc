/*
 * Checks for a newer version and, when there is one, hands the application over to an updater
 * program. check() validates the list address and starts one GET, guarded by a size limit and by
 * deadline_. listArrived() turns the reply into a CheckOutcome, and every path ends in finish(),
 * which stops the caller's timer, restores the connecting hint and emits checked(). For a newer
 * list, handOver writes update.ini and the updater image patched with the zip address, adds a menu
 * entry, starts the updater and logs the user out. reply_ is set only while a fetch is pending,
 * and check() does nothing while it is set.
 */
#include "app/update/update_check.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include "app/core/login_service.h"
#include "app/update/updater_image.h"
#include "common/gbk.h"
#include "common/ini_file.h"

namespace sa::update {

namespace {
const QString kCheckingHint = QStringLiteral("正在检测新版本，请稍候....");
const QString kConnectingHint = QStringLiteral("正在连接服务器，请稍侯...");
// Why a list could not be fetched, in the user's words where Qt has none.
QString fetchFailure(QNetworkReply::NetworkError error, int status, const QString& qtText) {
  // Any HTTP status other than 200 takes precedence over the network error, so a 404 reads "服务器回答
  // HTTP 404". A status of 0 means no HTTP answer arrived, and the network error decides.
  if (status != 0 && status != 200) return QStringLiteral("服务器回答 HTTP ") + QString::number(status);
  switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("服务器拒绝连接");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("找不到服务器");
    case QNetworkReply::TimeoutError:
    // An abort by deadline_ or by the size guard surfaces as OperationCanceledError. listArrived
    // reports an oversize list before this function is reached.
    case QNetworkReply::OperationCanceledError: return QStringLiteral("服务器没有及时回答");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("服务器中断了连接");
    // Any other error falls back to Qt's own errorString text.
    default: return qtText;
  }
}

}  // namespace

UpdateCheck::UpdateCheck(core::AppState& state, QByteArray updaterImage, CheckHooks hooks, QObject* parent)
    : QObject(parent),
      state_(state),
      image_(std::move(updaterImage)),
      hooks_(std::move(hooks)),
      net_(new QNetworkAccessManager(this)),
      deadline_(new QTimer(this)) {
  // One shot bounds the whole fetch. Its abort makes the reply emit finished, which runs
  // listArrived just as any error does.
  deadline_->setSingleShot(true);
  connect(deadline_, &QTimer::timeout, this, [this] {
    if (reply_) reply_->abort();
  });
  // Callers may supply startProgram; otherwise the updater is started detached in the given folder
  // so that it outlives this process.
  if (!hooks_.startProgram)
    hooks_.startProgram = [](const QString& program, const QString& folder) {
      return QProcess::startDetached(program, {}, folder);
    };
}

UpdateCheck::~UpdateCheck() {
  if (reply_) reply_->abort();
}

bool UpdateCheck::running() const { return !reply_.isNull(); }

void UpdateCheck::check() {
  // A second call while a fetch is pending is ignored.
  if (reply_) return;
  if (hooks_.splashHint) hooks_.splashHint(kCheckingHint);
  // A super administrator checks the built-in list; it stays for this run.
  if (state_.user.loggedIn && state_.user.levelText == QLatin1String("1111"))
    state_.updateUrl = builtInListAddress(state_.serverAddress);

  const QUrl url(state_.updateUrl);
  const QString scheme = url.scheme().toLower();
  failure_.clear();
  // Only absolute http or https addresses with a host are fetched; an empty updateUrl ends here as
  // NoValidList.
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    failure_ = QStringLiteral("升级列表地址无效（") + state_.updateUrl + QStringLiteral("）");
    finish(CheckOutcome::NoValidList);
    return;
  }
  QNetworkRequest request(url);
  // The transfer timeout and deadline_ both use fetchMs_. The first ends a stalled transfer, and
  // the second caps the total time even while bytes keep arriving.
  request.setTransferTimeout(fetchMs_);
  // Redirects are followed only when they do not go from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // overflow_ is reset for each fetch so that an earlier oversize list does not fail this one.
  overflow_ = false;
  reply_ = net_->get(request);
  // Never more than a list's worth of bytes, never longer than a few seconds.
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
    // The guard aborts when the bytes received so far or the announced total exceed kMaxListBytes.
    // A total of -1, meaning unknown, does not trigger it.
    if ((got > kMaxListBytes || total > kMaxListBytes) && reply_) {
      overflow_ = true;
      reply_->abort();
    }
  });
  connect(reply_, &QNetworkReply::finished, this, &UpdateCheck::listArrived);
  deadline_->start(fetchMs_);
}

void UpdateCheck::listArrived() {
  deadline_->stop();
  // reply_ is cleared before finish() runs, so running() is false and check() works again for
  // receivers of checked(). deleteLater keeps the reply readable for the rest of this method.
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (overflow_ || reply->error() != QNetworkReply::NoError || status != 200) {
    failure_ = overflow_ ? QStringLiteral("升级列表太大") : fetchFailure(reply->error(), status, reply->errorString());
    finish(CheckOutcome::NoValidList);
    return;
  }
  // Reading at most kMaxListBytes + 1 bytes caps memory even if the progress guard never fired.
  const std::optional<UpdateList> list = parseUpdateList(reply->read(kMaxListBytes + 1));
  if (!list) {
    failure_ = QStringLiteral("升级列表的格式不对");
    finish(CheckOutcome::NoValidList);
    return;
  }
  // When the list is not newer than core::kVersion, the menu hook is called with false and the
  // check ends as UpToDate.
  if (!isNewerVersion(list->version, QString::fromLatin1(core::kVersion))) {
    if (hooks_.setMenuEnabled) hooks_.setMenuEnabled(false);
    finish(CheckOutcome::UpToDate);
    return;
  }
  finish(handOver(*list));
}

CheckOutcome UpdateCheck::handOver(const UpdateList& list) {
  // Never in the middle of a long operation: it would be cut off half-done.
  if (hooks_.busy && hooks_.busy()) return CheckOutcome::Busy;
  // The updater file is written next to the application in state_.appDir.
  const QString updater = QDir(state_.appDir).filePath(updaterFileName());
  const auto writeFailed = [this] {
    if (hooks_.setMenuEnabled) hooks_.setMenuEnabled(true);
    return CheckOutcome::WriteFailed;
  };
  // The ini is written first, and a failure there leaves the updater file untouched. Either
  // failure calls the menu hook with true and ends as WriteFailed.
  if (!writeUpdateIni(list) || !writeUpdater(updater, list.zipAddress)) return writeFailed();
  // A menu entry that cannot be written does not stop the handover.
  writeShortcut(updater);
  // The user is logged out only after the updater has started.
  if (!hooks_.startProgram(updater, state_.appDir)) return writeFailed();
  // The account must not stay marked online after the application is gone.
  core::logout(state_);
  state_.user.loggedIn = false;
  return CheckOutcome::HandedOver;
}

bool UpdateCheck::writeUpdateIni(const UpdateList& list) {
  IniFile ini(QDir(state_.appDir).filePath(QStringLiteral("update.ini")));
  const QString s = QStringLiteral("update");
  return ini.write(s, QStringLiteral("Version"), QString::fromLatin1(core::kVersion)) &&
         ini.write(s, QStringLiteral("NewVersion"), list.version) &&
         ini.write(s, QStringLiteral("NumberToUpdate"), list.fileCount) &&
         ini.write(s, QStringLiteral("Description"), list.description);
}

bool UpdateCheck::writeUpdater(const QString& path, const QString& zipAddress) {
  // The zip address is embedded as GBK bytes. If withZipAddress cannot patch the image, the write
  // fails before any file is touched.
  const std::optional<QByteArray> patched = withZipAddress(image_, gbk::encode(zipAddress));
  if (!patched) return false;
  // The old updater is removed first. QSaveFile then writes to a temporary file that commit()
  // moves into place, so a failed write leaves no partial updater.
  QFile::remove(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(*patched) != patched->size() || !file.commit()) return false;
  // Execute bits for owner, group and others are added to whatever permissions the file already
  // has.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
  return true;
}

void UpdateCheck::writeShortcut(const QString& updaterPath) {
  const QString menus = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  const QString title = hooks_.mainWindowTitle ? hooks_.mainWindowTitle() : QString();
  const QString folder = QStringLiteral("校务管理软件");
  // No entry is written when there is no applications folder or window title, or when the folder
  // cannot be created.
  if (menus.isEmpty() || title.isEmpty() || !QDir(menus).mkpath(folder)) return;
  // Until the application starts again (and writes its own shortcut), the
  // menu entry finishes the update.
  const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + title +
                        QStringLiteral("\nComment=软件升级\nExec=\"") + updaterPath + QStringLiteral("\"\nPath=") +
                        state_.appDir + QStringLiteral("\nTerminal=false\n");
  // The entry is named after the main window title inside the program's folder, and write errors
  // are ignored.
  QSaveFile file(QDir(menus).filePath(folder + QLatin1Char('/') + title + QStringLiteral(".desktop")));
  if (file.open(QIODevice::WriteOnly)) {
    file.write(entry.toUtf8());
    file.commit();
  }
}

void UpdateCheck::finish(CheckOutcome outcome) {
  if (hooks_.stopTimer) hooks_.stopTimer();
  if (hooks_.splashHint) hooks_.splashHint(kConnectingHint);
  emit checked(outcome);
  // endApplication runs only for HandedOver, and only after checked() has been emitted.
  if (outcome == CheckOutcome::HandedOver && hooks_.endApplication) hooks_.endApplication();
}

}  // namespace sa::update
