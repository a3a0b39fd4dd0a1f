/*
 * Writes masked, time-stamped records to a private log file without making the caller wait for the
 * disk. `log` masks and formats on the calling thread, then queues `append`, which rotates, opens,
 * writes and closes the file for each record. The single worker keeps the order and also means
 * that no two appends race over a rotation.
 */
#include "AssistantDiag.h"

#include "MivraAccounts/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThreadPool>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAssistantDiag, "mivra.assistant")

namespace AssistantDiag {

namespace {

// Atomic because callers set it while the worker reads it.
std::atomic<qint64> sizeLimit{4 * 1024 * 1024};

// One worker, so records land in submission order.
QThreadPool &writer()
{
    // The pool is never deleted, so program exit does not wait for queued records; `flush` does.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

QString folder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/mivra");
}

void append(const QString &path, const QByteArray &record)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!MivraAccounts::ensurePrivateDirectory(dir))
        return;
    // The size is tested with the new record included: at a limit of 100, a file of 90 is moved
    // aside before a record of 20. `lstat` does not follow links, so only a regular file is
    // rotated.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size + record.size() > sizeLimit.load())
        ::rename(QFile::encodeName(path).constData(),
                 QFile::encodeName(path + QStringLiteral(".1")).constData());
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // A file made by someone else's umask, or an older run, is narrowed to the owner.
    ::fchmod(fd, 0600);
    // `write` may take only part of the data, hence the loop; on an error the rest of the record
    // is dropped.
    qsizetype written = 0;
    while (written < record.size()) {
        const ssize_t n =
            ::write(fd, record.constData() + written, size_t(record.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
}

} // namespace

QString filePath()
{
    return folder() + QStringLiteral("/assistant.log");
}

QString redacted(const QString &message)
{
    // The first group keeps the prefix, so "token=abc&x=1" becomes "token=[redacted]&x=1".
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[^\\s\"']+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression query(
        QStringLiteral("((?:access_?token|token|auth|key|session)=)[^&\\s\"']+"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = message;
    out.replace(bearer, QStringLiteral("\\1[redacted]"));
    out.replace(query, QStringLiteral("\\1[redacted]"));
    return out;
}

void log(const QString &message)
{
    const QString clean = redacted(message);
    qCInfo(lcAssistantDiag).noquote() << clean;
    const QByteArray record =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u' ' +
         clean + u'\n')
            .toUtf8();
    const QString path = filePath();
    writer().start([path, record] { append(path, record); });
}

void flush()
{
    writer().waitForDone();
}

void setSizeLimit(qint64 bytes)
{
    sizeLimit.store(bytes);
}

} // namespace AssistantDiag
