#pragma once

// The download dialog's texts: its kinds in tab order and what it says when a kind has no file.

#include "MivraMeetingSettings/DownloadExport.h"

#include <QString>

namespace Kit::DownloadDialog {

// "No active summary file is available yet." for the summary, else "No <kind> file is available
// yet." with the kind's raw value.
QString noFileNotice(DownloadKind kind);
// The file type the dialog shows for a file: its export extension in capitals ("JSON", "MP4").
QString fileType(const std::optional<QString> &originalName, DownloadKind kind);

} // namespace Kit::DownloadDialog
