#include "Platform/Desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "mivra.instance")

namespace Desktop {

namespace {
// Links are short; anything longer is not a hand-over from us.
constexpr qint64 kMaxMessage = 64 * 1024;
} // namespace

SingleInstance::SingleInstance(QString socketName, QObject *parent)
    : QObject(parent), m_name(std::move(socketName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketName()
{
    // One instance per settings folder: a private profile (scripts/run, tests) runs beside the
    // user's own mivra.
    const QByteArray profile =
        QCryptographicHash::hash(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8(),
            QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    const QString name = QStringLiteral("mivra-%1.sock").arg(QString::fromLatin1(profile));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(name);
    return QStringLiteral("%1-%2").arg(name).arg(getuid());
}

bool SingleInstance::handOver(const QStringList &links, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString &link : links)
        message += link.toUtf8().replace('\n', "") + '\n';
    message += "\n"; // an empty line ends the hand-over
    socket.write(message);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a crashed instance: nobody answered handOver(), so take it over.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            qCWarning(lcInstance) << "cannot listen for other instances:"
                                  << m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        auto finish = [this, socket, buffer, done] {
            if (*done)
                return;
            *done = true;
            QStringList links;
            for (const QByteArray &line : buffer->split('\n')) {
                if (!line.isEmpty())
                    links << QString::fromUtf8(line);
            }
            socket->deleteLater();
            Q_EMIT linksReceived(links);
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, done, finish] {
            if (*done)
                return;
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessage) {
                *done = true; // not a hand-over from us: drop it unread
                socket->abort();
                socket->deleteLater();
                return;
            }
            if (buffer->endsWith("\n\n") || *buffer == "\n")
                finish();
        });
        connect(socket, &QLocalSocket::disconnected, this, [socket, buffer, done, finish] {
            if (*done)
                return;
            buffer->append(socket->readAll());
            finish();
        });
        // A peer that never finishes is dropped.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    }
}

} // namespace Desktop
