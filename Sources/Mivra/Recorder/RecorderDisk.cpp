/*
 * Flushes a directory through a read-only descriptor, because syncing a file need not make its
 * directory entry durable.
 */
#include "Recorder/RecorderDisk.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace RecorderDisk {

void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace RecorderDisk
