#pragma once

// An https stand-in on loopback, for what only https can show (a redirect from https down to
// http): a certificate made for 127.0.0.1, trusted by this process alone from the moment a
// stand-in exists, and one answer per connection, written whole (status line, headers, body) by
// the test for the path asked for. Served on this thread; `requests()` counts what it answered,
// so a test can tell a refused hop from a handshake that failed.

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>
#include <functional>
#include <memory>

class TlsStandIn : public QObject {
public:
    using Answer = std::function<QByteArray(const QByteArray &path)>;

    explicit TlsStandIn(Answer answer) : m_answer(std::move(answer))
    {
        const QSslCertificate certificate(certificatePem());
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        if (!trusted.caCertificates().contains(certificate)) {
            trusted.addCaCertificate(certificate);
            QSslConfiguration::setDefaultConfiguration(trusted);
        }
        QSslConfiguration served = QSslConfiguration::defaultConfiguration();
        served.setLocalCertificate(certificate);
        served.setPrivateKey(QSslKey(keyPem(), QSsl::Ec));
        served.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(served);
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int requests() const { return m_requests; }

    static QByteArray redirect(const QByteArray &location)
    {
        return "HTTP/1.1 302 Found\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    static QByteArray ok(const QByteArray &body, const QByteArray &contentType)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
               "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            head->append(socket->readAll());
            if (!head->contains("\r\n\r\n"))
                return;
            // "GET /path HTTP/1.1"
            const QList<QByteArray> line = head->left(head->indexOf("\r\n")).split(' ');
            head->clear();
            ++m_requests;
            socket->write(m_answer(line.value(1)));
            socket->disconnectFromHost();
        });
    }

    // Made for this stand-in only (EC P-256, 127.0.0.1, valid 2000 to 2100); nothing else trusts
    // it.
    static QByteArray certificatePem()
    {
        return "-----BEGIN CERTIFICATE-----\n"
               "MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
               "LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM\n"
               "CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABHry9ba/aVJcrFXw\n"
               "PgyqytajL5IxoicjqS3R6yKZnMRQz+Y9+1GfQsc0f43Lxf3IZ8SPribOb5U7dsjj\n"
               "k1AhZlGjQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV\n"
               "HQ4EFgQUerP7ctyhgjufeNWuWftVR3XoS5UwCgYIKoZIzj0EAwIDSAAwRQIhAN/q\n"
               "+9RlD2sKBlV/Z2AuNVihiZmeTlV3pj6DoWp3ppytAiAwsfAKW9WKJmQ8qW5kbtWu\n"
               "WeXKjhxgUHApa4C3TD57Ng==\n"
               "-----END CERTIFICATE-----\n";
    }
    static QByteArray keyPem()
    {
        return "-----BEGIN PRIVATE KEY-----\n"
               "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgpOS9fbbxoWJodC0U\n"
               "PdDgUWb3FeXhRNoCpvfKh+1Xo5uhRANCAAR68vW2v2lSXKxV8D4MqsrWoy+SMaIn\n"
               "I6kt0esimZzEUM/mPftRn0LHNH+Ny8X9yGfEj64mzm+VO3bI45NQIWZR\n"
               "-----END PRIVATE KEY-----\n";
    }

    Answer m_answer;
    QSslServer m_server;
    int m_requests = 0;
};
