/*
 * Holds the settings as one JSON object in memory, loaded by whichever call comes first and saved
 * whole after a change. Public methods take the mutex and then call the helpers ending in Locked,
 * which expect it to be held; the typed readers go through `value` and take no lock themselves.
 * Change signals are sent after the mutex is released. Once a load fails, saving is off until a
 * later load succeeds.
 */
#include "Preferences/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcDefaults, "mivra.defaults")

UserDefaults &UserDefaults::standard()
{
    static UserDefaults *instance = new UserDefaults(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("mivra/defaults.json")));
    return *instance;
}

UserDefaults::UserDefaults(QString path, QObject *parent) : QObject(parent), m_path(std::move(path))
{
}

// Call with m_mutex held; the members are mutable so that const readers can trigger the load.
void UserDefaults::loadLocked() const
{
    if (m_loaded)
        return;
    // Set before reading, so a failed load is not repeated on each access; only `reload` allows
    // another try.
    m_loaded = true;
    m_unreadable = false;
    m_values = {};
    QFile file(m_path);
    if (!file.exists()) {
        // Absent only when nothing is there: a folder that cannot be searched (or a link loop)
        // hides a file that may well hold the user's settings.
        struct stat info;
        // QFile::exists is false for any failure, so stat supplies the reason: ENOENT and ENOTDIR
        // mean a first run with empty settings, while EACCES or ELOOP marks the file unreadable.
        const int failure = ::stat(QFile::encodeName(m_path).constData(), &info) == 0 ? 0 : errno;
        if (failure != 0 && failure != ENOENT && failure != ENOTDIR) {
            qCWarning(lcDefaults) << "cannot reach" << m_path << qt_error_string(failure);
            m_unreadable = true;
        }
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDefaults) << "cannot read" << m_path << file.errorString();
        m_unreadable = true;
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An empty file, broken JSON or a top-level array all count as unreadable, as does a read
    // error part way through.
    if (file.error() != QFileDevice::NoError || !document.isObject()) {
        qCWarning(lcDefaults) << "cannot read" << m_path << error.errorString();
        m_unreadable = true;
        return;
    }
    m_values = document.object();
}

QString UserDefaults::problem() const
{
    QMutexLocker lock(&m_mutex);
    // Loads first, so the answer holds even when nothing has read a setting yet.
    loadLocked();
    if (!m_unreadable)
        return {};
    return QStringLiteral("mivra could not read its settings file %1, so it runs on its built-in "
                          "settings and keeps changes only until it quits. Mend the file or move "
                          "it away, then start mivra again.")
        .arg(m_path);
}

void UserDefaults::saveLocked() const
{
    // What the user had there stays until they mend or move it.
    if (m_unreadable)
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes a temporary file and puts it in place on commit, so a failure leaves the
    // old file whole; the change stays in memory and goes out with the next save.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcDefaults) << "cannot write" << m_path << file.errorString();
        return;
    }
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        qCWarning(lcDefaults) << "cannot write" << m_path << file.errorString();
}

QJsonValue UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
    // A missing key gives an undefined value, which fails every type test in the typed readers and
    // so becomes none there.
    return m_values.value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
    return m_values.contains(key);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    return std::nullopt;
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    const QJsonValue v = value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

void UserDefaults::setValue(const QString &key, const QJsonValue &value)
{
    {
        QMutexLocker lock(&m_mutex);
        loadLocked();
        // The same value again (the team each session check confirms) leaves the file alone.
        const auto stored = m_values.constFind(key);
        // The comparison includes the JSON type: a stored true and a new 1 differ and are written.
        if (stored == m_values.constEnd() || *stored != value) {
            m_values.insert(key, value);
            saveLocked();
        }
    }
    // Sent even for an unchanged value, and outside the lock: the mutex is not recursive, so a
    // slot reading a setting would otherwise deadlock.
    Q_EMIT changed(key);
}

void UserDefaults::setValues(const QJsonObject &values)
{
    {
        QMutexLocker lock(&m_mutex);
        loadLocked();
        for (auto it = values.begin(); it != values.end(); ++it)
            m_values.insert(it.key(), it.value());
        saveLocked();
    }
    // By now all the values are in, so a slot called for the first key already sees the others.
    for (auto it = values.begin(); it != values.end(); ++it)
        Q_EMIT changed(it.key());
}

void UserDefaults::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        loadLocked();
        // Removing an absent key neither writes nor signals.
        if (!m_values.contains(key))
            return;
        m_values.remove(key);
        saveLocked();
    }
    Q_EMIT changed(key);
}

void UserDefaults::reload()
{
    QMutexLocker lock(&m_mutex);
    // The file is read at the next access, not here, and no `changed` is sent; changes held only
    // in memory are dropped then.
    m_loaded = false;
}
