#pragma once
// Downloads the update archive into a file. Only a complete answer counts: a
// transfer error, an HTTP status other than 200, a body shorter than its
// announced length or a stalled transfer all end as failures, and the partial
// file is removed.
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace sa::updater {

class ArchiveDownload : public QObject {
  Q_OBJECT
 public:
  explicit ArchiveDownload(QObject* parent = nullptr);
  ~ArchiveDownload() override;

  // No byte for this long ends the transfer as a failure.
  void setStallTimeout(int ms) { stallMs_ = ms; }

  // Starts the download; false (and finished() not emitted) when the address
  // is not http/https or the file cannot be created.
  bool start(const QUrl& url, const QString& filePath, QString* error = nullptr);

  bool running() const { return running_; }
  qint64 received() const { return received_; }
  qint64 total() const { return total_; }  // 0 while unknown

 signals:
  void totalKnown(qint64 bytes);
  void finished(bool ok, const QString& error);

 private:
  void onFinished();

  QNetworkAccessManager* net_;
  QPointer<QNetworkReply> reply_;
  QFile file_;
  int stallMs_ = 30000;
  bool running_ = false;
  qint64 received_ = 0;
  qint64 total_ = 0;
};

}  // namespace sa::updater
