#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests: each path answers
// with a fixed status and body, optionally cut off or stalled mid-body.
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

namespace sa::test {

struct HttpAnswer {
  int status = 200;
  QByteArray body;
  // Bytes of the body actually sent before the connection closes (-1: all);
  // Content-Length always announces the whole body.
  qsizetype sendOnly = -1;
  bool stall = false;  // send the headers and `sendOnly` bytes, then nothing
};

class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  LocalHttpServer();
  quint16 port() const { return server_.serverPort(); }
  QString url(const QString& path) const;
  void answer(const QString& path, HttpAnswer a) { answers_[path] = std::move(a); }
  // Paths requested so far, in order.
  const QStringList& requested() const { return requested_; }

 private:
  void serve(QTcpSocket* socket);

  QTcpServer server_;
  QHash<QString, HttpAnswer> answers_;
  QStringList requested_;
};

}  // namespace sa::test
