// Keeping the service's state in a file, so a restarted service still knows the sessions it
// issued and what was changed through it.

#include "Server.h"

#include <QFile>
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

} // namespace LocalService
