#include "Platform/Desktop/SingleInstance.h"

#include "MivraAccounts/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "mivra.instance")

namespace Desktop {

namespace {
// Links are short; anything longer is not a hand-over from us.
constexpr qint64 kMaxMessage = 64 * 1024;

// The user at the other end of a connected local socket, from the kernel; -1 when unknown.
qint64 peerUid(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return qint64(credentials.uid);
}

bool isOurs(qintptr descriptor)
{
    return peerUid(descriptor) == qint64(::geteuid());
}

// Whether a server answers at `name` (a running instance, or someone else's socket).
bool answers(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool connected = probe.waitForConnected(300);
    probe.abort();
    return connected;
}
} // namespace

SingleInstance::SingleInstance(QString socketName, QObject *parent)
    : QObject(parent), m_name(std::move(socketName))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketFolder()
{
    // Only we may create or replace a socket here, so whoever answers at its name is one of us.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && MivraAccounts::isPrivateDirectory(runtime))
        return runtime;
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("mivra-%1").arg(qulonglong(::geteuid())));
    if (MivraAccounts::ensurePrivateDirectory(own))
        return own;
    qCWarning(lcInstance).noquote()
        << "no private folder for the instance socket:" << own << "is not this user's alone";
    return {};
}

QString SingleInstance::defaultSocketName()
{
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return {};
    // One instance per settings folder: a private profile (scripts/run, tests) runs beside the
    // user's own mivra.
    const QByteArray profile =
        QCryptographicHash::hash(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8(),
            QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QDir(folder).filePath(QStringLiteral("mivra-%1.sock").arg(QString::fromLatin1(profile)));
}

bool SingleInstance::handOver(const QStringList &links, int timeoutMs)
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Links may carry a sign-in token: they go to a process of this user only.
    if (!isOurs(socket.socketDescriptor())) {
        qCWarning(lcInstance) << "the instance socket belongs to another user; not handing over";
        socket.abort();
        return false;
    }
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
    if (m_name.isEmpty()) {
        qCWarning(lcInstance) << "running without link hand-over: no socket name";
        return false;
    }
    // A socket that answers belongs to a running instance that was slow to take our links: it is
    // left alone (QLocalServer would replace it). One left by a crashed instance is taken over.
    if (answers(m_name)) {
        qCWarning(lcInstance) << "running without link hand-over: another instance listens";
        return false;
    }
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server->listen(m_name);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_name);
        listening = server->listen(m_name);
    }
    if (!listening) {
        qCWarning(lcInstance).noquote() << "running without link hand-over: cannot listen at"
                                        << m_name << "-" << server->errorString();
        return false;
    }
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The folder keeps other users out; the kernel's word on the peer makes sure of it.
        if (!isOurs(socket->socketDescriptor())) {
            qCWarning(lcInstance) << "dropped a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
        auto complete = [buffer] { return buffer->endsWith("\n\n") || *buffer == "\n"; };
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, done, finish, complete] {
            if (*done)
                return;
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessage) {
                *done = true; // not a hand-over from us: drop it unread
                socket->abort();
                socket->deleteLater();
                return;
            }
            if (complete())
                finish();
        });
        connect(socket, &QLocalSocket::disconnected, this,
                [socket, buffer, done, finish, complete] {
                    if (*done)
                        return;
                    buffer->append(socket->readAll());
                    if (complete()) {
                        finish();
                        return;
                    }
                    // A probe, or a peer that stopped halfway: nothing to act on.
                    *done = true;
                    socket->deleteLater();
                });
        // A peer that never finishes is dropped.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    }
}

} // namespace Desktop
