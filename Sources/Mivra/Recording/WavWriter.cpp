#include "Recording/WavWriter.h"

#include "Recording/SerialQueue.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr quint32 openEnded = 0xFFFFFFFF;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes all of `size` bytes or fails with errno set; a short write (disk full) is a failure.
bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

QByteArray WavWriter::header()
{
    QByteArray bytes;
    bytes.reserve(headerSize);
    auto u32 = [&bytes](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    };
    auto u16 = [&bytes](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    };
    bytes.append("RIFF", 4);
    u32(openEnded);
    bytes.append("WAVE", 4);
    bytes.append("fmt ", 4);
    u32(16);
    u16(1);     // integer PCM
    u16(1);     // mono
    u32(16000); // samples per second
    u32(32000); // bytes per second
    u16(2);     // block align
    u16(16);    // bits per sample
    bytes.append("data", 4);
    u32(openEnded);
    return bytes;
}

std::unique_ptr<WavWriter> WavWriter::create(const QString &path, QString *error)
{
    const QByteArray local = QFile::encodeName(path);
    // The user's voice and the other side of the call: owner-only, and never through a link.
    const int fd =
        ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = systemError(errno);
        return nullptr;
    }
    // An older file open to others is narrowed; anything but a plain file is refused.
    struct stat info {};
    int problem = 0;
    if (::fstat(fd, &info) != 0)
        problem = errno;
    else if (!S_ISREG(info.st_mode))
        problem = EINVAL;
    else if ((info.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0)
        problem = errno;
    if (problem != 0) {
        if (error)
            *error = systemError(problem);
        ::close(fd);
        return nullptr;
    }
    const QByteArray head = header();
    if (!writeAll(fd, head.constData(), size_t(head.size()))) {
        if (error)
            *error = systemError(errno);
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<WavWriter> writer(new WavWriter(path, fd));
    writer->m_written = headerSize;
    return writer;
}

WavWriter::WavWriter(QString path, int fd)
    : m_path(std::move(path)), m_fd(fd), m_queue(std::make_unique<SerialQueue>())
{
}

WavWriter::~WavWriter()
{
    close();
}

void WavWriter::appendAsync(std::vector<int16_t> samples)
{
    if (samples.empty())
        return;
    m_queue->async([this, block = std::move(samples)] { appendOnQueue(block); });
}

void WavWriter::syncAsync()
{
    m_queue->async([this] {
        if (!m_closed)
            ::fdatasync(m_fd);
    });
}

void WavWriter::appendOnQueue(const std::vector<int16_t> &samples)
{
    // After a failed write the file ends there: a later block that did fit would leave a gap in
    // the middle of the audio that nothing marks.
    if (m_closed || writeError())
        return;
    std::vector<char> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(qint16(samples[i]), bytes.data() + 2 * i);
    if (writeAll(m_fd, bytes.data(), bytes.size())) {
        m_written += qint64(bytes.size());
        return;
    }
    const QString message = systemError(errno);
    // Cut a partial block away so every later block stays on a sample boundary.
    if (::ftruncate(m_fd, m_written) == 0)
        ::lseek(m_fd, m_written, SEEK_SET);
    bool first = false;
    {
        std::lock_guard guard(m_errorLock);
        if (!m_error) {
            m_error = message;
            first = true;
        }
    }
    if (first)
        Q_EMIT writeFailed(message);
}

std::optional<QString> WavWriter::close()
{
    m_queue->sync([this] {
        if (m_closed)
            return;
        m_closed = true;
        const bool ok = ::fsync(m_fd) == 0;
        const int closeResult = ::close(m_fd);
        m_fd = -1;
        if (!ok || closeResult != 0) {
            std::lock_guard guard(m_errorLock);
            if (!m_error)
                m_error = systemError(errno);
        }
    });
    return writeError();
}

std::optional<QString> WavWriter::writeError() const
{
    std::lock_guard guard(m_errorLock);
    return m_error;
}

double WavWriter::durationSeconds(qint64 fileSize)
{
    return fileSize < headerSize ? 0.0 : double(fileSize - headerSize) / bytesPerSecond;
}
