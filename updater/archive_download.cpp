/*
 * Downloads one http or https address into a file with QNetworkAccessManager, writing each chunk
 * as it arrives and judging the transfer once the reply finishes. start checks the address, opens
 * the file and connects three reply signals: readyRead appends data and counts bytes,
 * downloadProgress reports the total once, and finished runs onFinished. onFinished writes any
 * remaining bytes, chooses an error if there is one, removes the file on failure and emits
 * finished. received() and total() can be polled at any point in between.
 */
#include "updater/archive_download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace sa::updater {

ArchiveDownload::ArchiveDownload(QObject* parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {}

ArchiveDownload::~ArchiveDownload() {
  // reply_ is a QPointer, so a reply that has already been deleted after finishing is not touched.
  if (reply_) reply_->abort();
}

bool ArchiveDownload::start(const QUrl& url, const QString& filePath, QString* error) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    if (error) *error = QStringLiteral("升级文件地址无效");
    return false;
  }
  file_.setFileName(filePath);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (error) *error = QStringLiteral("无法写入文件") + filePath;
    return false;
  }
  QNetworkRequest request(url);
  // If no data arrives for stallMs_ milliseconds, the transfer is aborted and ends through
  // onFinished as a failure.
  request.setTransferTimeout(stallMs_);
  // Redirects are followed unless they lead to a less safe scheme, such as from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Both counters are reset so that a second start does not add to the figures of the first.
  received_ = total_ = 0;
  running_ = true;
  reply_ = net_->get(request);
  connect(reply_, &QNetworkReply::readyRead, this, [this] {
    const QByteArray chunk = reply_->readAll();
    received_ += chunk.size();
    // A short write aborts the reply, so it finishes with an error and the partial file is
    // removed.
    if (file_.write(chunk) != chunk.size()) reply_->abort();
  });
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64, qint64 bytesTotal) {
    // bytesTotal is 0 or -1 while the length is unknown. Only the first positive value is kept, so
    // totalKnown is emitted at most once per start.
    if (bytesTotal > 0 && total_ == 0) {
      total_ = bytesTotal;
      emit totalKnown(total_);
    }
  });
  connect(reply_, &QNetworkReply::finished, this, &ArchiveDownload::onFinished);
  return true;
}

void ArchiveDownload::onFinished() {
  QNetworkReply* reply = reply_;
  // deleteLater keeps the reply alive until control returns to the event loop, so it can still be
  // read below.
  reply->deleteLater();
  running_ = false;
  if (reply->bytesAvailable() > 0) {
    const QByteArray rest = reply->readAll();
    received_ += rest.size();
    file_.write(rest);
  }
  // Flush and error state are taken before close, so a failed write is still seen here.
  const bool written = file_.flush() && file_.error() == QFileDevice::NoError;
  file_.close();

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
  QString error;
  // The checks run in order: a cancellation (stall or aborted write), an error with a non-200
  // status, other transport errors, a non-200 status, a body length that differs from
  // Content-Length, then a failed write. For example, a 404 answer gives the status message with
  // 404.
  if (reply->error() == QNetworkReply::OperationCanceledError)
    error = QStringLiteral("下载超时");
  else if (reply->error() != QNetworkReply::NoError && status != 0 && status != 200)
    error = QStringLiteral("服务器回答 %1").arg(status);
  else if (reply->error() != QNetworkReply::NoError)
    error = QStringLiteral("下载失败：") + reply->errorString();
  else if (status != 200)
    error = QStringLiteral("服务器回答 %1").arg(status);
  else if (announced > 0 && received_ != announced)
    error = QStringLiteral("下载不完整");
  else if (!written)
    error = QStringLiteral("无法写入文件") + file_.fileName();

  if (!error.isEmpty()) file_.remove();
  emit finished(error.isEmpty(), error);
}

}  // namespace sa::updater
