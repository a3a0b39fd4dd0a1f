/*
 * Builds the dialog's texts from their arguments alone, leaving the kind's raw name and the choice
 * of extension to the shared export code.
 */
#include "UI/Kit/Logic/DownloadDialog.h"

namespace Kit::DownloadDialog {

QString noFileNotice(DownloadKind kind)
{
    if (kind == DownloadKind::summary)
        return QStringLiteral("No active summary file is available yet.");
    return QStringLiteral("No %1 file is available yet.").arg(rawValue(kind));
}

QString fileType(const std::optional<QString> &originalName, DownloadKind kind)
{
    return DownloadExport::exportExtension(originalName, kind).toUpper();
}

} // namespace Kit::DownloadDialog
