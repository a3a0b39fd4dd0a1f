#include "MivraAccounts/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MivraAccounts {

namespace {

constexpr mode_t kPrivateFolder = 0700;

// Opens the folder itself (never a link to one) and checks it is ours; tightens it when asked.
bool checkFolder(const QByteArray &path, bool tighten)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 07777) != kPrivateFolder)
        ok = tighten && ::fchmod(fd, kPrivateFolder) == 0;
    ::close(fd);
    return ok;
}

// Whether `path` is already a file of ours (not a link, one name only), owner read/write only,
// that holds `bytes`.
bool alreadyHolds(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0600 &&
                info.st_size == bytes.size();
    if (same) {
        QByteArray held(bytes.size(), Qt::Uninitialized);
        qsizetype at = 0;
        while (at < held.size()) {
            const ssize_t got = ::read(fd, held.data() + at, size_t(held.size() - at));
            if (got <= 0)
                break;
            at += got;
        }
        same = at == held.size() && held == bytes;
    }
    ::close(fd);
    return same;
}

} // namespace

bool ensurePrivateDirectory(const QString &directory)
{
    if (directory.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir(directory).absolutePath());
    const QByteArray path = QFile::encodeName(clean);
    if (::mkdir(path.constData(), kPrivateFolder) != 0) {
        if (errno == ENOENT) {
            if (!QDir().mkpath(QFileInfo(clean).path()))
                return false;
            if (::mkdir(path.constData(), kPrivateFolder) != 0 && errno != EEXIST)
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return checkFolder(path, true);
}

bool isPrivateDirectory(const QString &directory)
{
    return !directory.isEmpty() &&
           checkFolder(QFile::encodeName(QDir::cleanPath(QDir(directory).absolutePath())), false);
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a link's target: a link at `path` goes first, and the temporary
    // (created exclusively) is renamed into its place.
    const QByteArray local = QFile::encodeName(path);
    // The same bytes again (a session restored at each start) are not written and synced again.
    if (alreadyHolds(local, bytes))
        return true;
    struct stat info {};
    if (::lstat(local.constData(), &info) == 0 && S_ISLNK(info.st_mode) &&
        ::unlink(local.constData()) != 0)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner-only before any byte lands, so the contents are never readable by others in between.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(bytes);
    return file.commit();
}

bool readFileNoFollow(const QString &path, QByteArray *bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool isSaveFileTemporaryOf(const QString &fileName, const QString &savedName)
{
    constexpr int kLetters = 6;
    if (fileName.size() != savedName.size() + 1 + kLetters || !fileName.startsWith(savedName) ||
        fileName.at(savedName.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = savedName.size() + 1; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    }
    return true;
}

} // namespace MivraAccounts
