#pragma once

#include <QString>

namespace RecorderDisk {
// Makes the folder's entries as they are now (a new file, a file replaced by a rename) survive a
// power cut. Failures are ignored: the files themselves are synced by their writers.
void syncFolder(const QString &path);
} // namespace RecorderDisk
