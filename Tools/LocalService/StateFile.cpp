// Keeping the service's state in a file, so a restarted service still knows the sessions it
// issued and what was changed through it, and its binary contents (the recordings it received) in
// a folder beside it.

#include "Server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>

namespace LocalService {

namespace {
// Writes gather the changes of a burst of requests into one.
constexpr int kSaveDelayMs = 200;

QByteArray serialized(const QJsonObject &state)
{
    return QJsonDocument(state).toJson(QJsonDocument::Indented);
}

// A blob's key as one file name: percent-encoded ("/" included), so an id from a request path
// never leaves the folder; a key too long for a file name goes by its hash.
QString blobFileName(const QString &key)
{
    const QByteArray encoded = QUrl::toPercentEncoding(key);
    if (encoded.size() <= 200)
        return QString::fromLatin1(encoded);
    return QStringLiteral("h-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

bool Server::setStateFile(const QString &path)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject())
            return false;
        m_state = document.object();
        m_savedState = serialized(m_state);
    } else {
        m_savedState.clear();
    }
    m_stateFile = path;
    const QFileInfo info(path);
    m_blobDir =
        info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".blobs");
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(kSaveDelayMs);
        connect(m_saveTimer, &QTimer::timeout, this, [this] { saveState(); });
    }
    return true;
}

bool Server::saveState()
{
    if (m_stateFile.isEmpty())
        return false;
    const QByteArray bytes = serialized(m_state);
    if (bytes == m_savedState)
        return true;
    // The state holds session tokens: only the owner may read it, and a crash mid-write leaves
    // the previous file whole.
    QSaveFile file(m_stateFile);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning().noquote() << "local service: cannot write the state file" << m_stateFile;
        return false;
    }
    m_savedState = bytes;
    return true;
}

void Server::putBlob(const QString &key, const QByteArray &bytes)
{
    m_blobs.insert(key, bytes);
    if (m_blobDir.isEmpty())
        return;
    // Recordings are the users' own: only the owner may read them.
    if (!QDir().mkpath(m_blobDir) ||
        !QFile::setPermissions(m_blobDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner)) {
        qWarning().noquote() << "local service: cannot make the folder" << m_blobDir;
        return;
    }
    QSaveFile file(m_blobDir + QLatin1Char('/') + blobFileName(key));
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        qWarning().noquote() << "local service: cannot keep" << key << "in" << m_blobDir;
}

QByteArray Server::blob(const QString &key)
{
    if (const auto it = m_blobs.constFind(key); it != m_blobs.cend())
        return *it;
    if (m_blobDir.isEmpty())
        return {};
    QFile file(m_blobDir + QLatin1Char('/') + blobFileName(key));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    m_blobs.insert(key, bytes);
    return bytes;
}

} // namespace LocalService
