#pragma once
// A local HTTP server on 127.0.0.1 for browser tests: it answers each request by its path,
// after that answer's delay (a delay longer than the test makes a page that never finishes).
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace zvo::test {

// A local server on 127.0.0.1 that answers each request by its path (any other path: the
// first answer), after that answer's delay; it lives as long as the test.
class LocalServer {
 public:
  struct Answer {
    QByteArray path;
    QByteArray response;
    int delayMs = 0;
  };
  LocalServer(QByteArray response, int delayMs) : LocalServer(std::vector<Answer>{{"/", std::move(response), delayMs}}) {}
  explicit LocalServer(std::vector<Answer> answers) : answers_(std::move(answers)) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto answer = [this, s] {
          if (s->property("answered").toBool() || !s->canReadLine()) return;
          s->setProperty("answered", true);
          const QList<QByteArray> request = s->readLine().split(' ');
          const QByteArray path = request.value(1);
          if (path != "/favicon.ico") paths_.push_back(path);  // the browser asks for it by itself
          const Answer* a = &answers_.front();
          for (const Answer& x : answers_)
            if (x.path == path) a = &x;
          QTimer::singleShot(a->delayMs, s, [s, a] {
            s->write(a->response);
            s->disconnectFromHost();
          });
        };
        QObject::connect(s, &QTcpSocket::readyRead, s, answer);
        answer();
      }
    });
  }
  QString url(const QString& path = QStringLiteral("/")) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  // The paths asked for, in order (the icon the browser looks for by itself left out).
  const std::vector<QByteArray>& paths() const { return paths_; }

 private:
  QTcpServer server_;
  std::vector<Answer> answers_;
  std::vector<QByteArray> paths_;
};

inline QByteArray httpResponse(const QByteArray& status, const QByteArray& headers, const QByteArray& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

}  // namespace zvo::test
