#pragma once

// The four kinds of meeting download and the file name proposed for each.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

enum class DownloadKind { transcript, summary, video, audio };

QString rawValue(DownloadKind kind);
std::optional<DownloadKind> downloadKindFromRawValue(const QString &raw);
QList<DownloadKind> allDownloadKinds();
QString label(DownloadKind kind);
QString fallbackExtension(DownloadKind kind);

namespace DownloadExport {

// "<yyyy-mm-dd>-<title>_<kind>.<ext>"; the date is read in `zone` (callAt, else createdAt, else
// now).
QString fileName(const std::optional<QDateTime> &callAt, const std::optional<QDateTime> &createdAt,
                 const std::optional<QString> &title, DownloadKind kind,
                 const std::optional<QString> &originalName,
                 const QTimeZone &zone = QTimeZone::systemTimeZone());
QString sanitizedTitle(const std::optional<QString> &title);
QString exportExtension(const std::optional<QString> &originalName, DownloadKind kind);

} // namespace DownloadExport
