/*
 * Answers HTTP requests on the loopback address with fixed responses. Each new socket sends its
 * reads to serve, which gathers the request until the blank line after the headers and answers it
 * once. The answer comes from answers_ or is a 404, and every answered path is recorded in
 * requested_.
 */
#include "local_http_server.h"

#include <QTcpSocket>

namespace sa::test {

LocalHttpServer::LocalHttpServer() {
  // Port 0 lets the system choose a free port, which port() then reports.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
    }
  });
}

QString LocalHttpServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LocalHttpServer::serve(QTcpSocket* socket) {
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  // The answered flag stops a second reply when more bytes arrive on the same connection.
  if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
  socket->setProperty("answered", true);
  // Takes the second token of the request line: "GET /list.txt HTTP/1.1" gives "/list.txt".
  const QString path = QString::fromLatin1(request.split(' ').value(1));
  requested_ << path;
  const HttpAnswer a = answers_.value(path, HttpAnswer{404, "<html>not found</html>"});
  QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error") +
                   "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                   QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
  out += a.sendOnly < 0 ? a.body : a.body.left(a.sendOnly);
  socket->write(out);
  // A stalled answer keeps the connection open, so only the client's own timeout ends the request.
  if (!a.stall) socket->disconnectFromHost();
}

}  // namespace sa::test
