/*
 * Turns a download kind into its text, label and fallback extension, and builds the file name
 * proposed for a download. The raw text is the base of the rest: parsing searches it, the label
 * capitalises it, and fileName writes it into the name, so changing one text changes all three.
 * fileName joins a date, the cleaned title, the kind and an extension taken from the original name
 * when that is usable.
 */
#include "MivraMeetingSettings/DownloadExport.h"

#include "MivraModelText/ModelText.h"

#include <QRegularExpression>

QString rawValue(DownloadKind kind)
{
    switch (kind) {
    case DownloadKind::transcript:
        return QStringLiteral("transcript");
    case DownloadKind::summary:
        return QStringLiteral("summary");
    case DownloadKind::video:
        return QStringLiteral("video");
    case DownloadKind::audio:
        return QStringLiteral("audio");
    }
    return QString();
}

QList<DownloadKind> allDownloadKinds()
{
    return {DownloadKind::transcript, DownloadKind::summary, DownloadKind::video,
            DownloadKind::audio};
}

std::optional<DownloadKind> downloadKindFromRawValue(const QString &raw)
{
    // Searching through rawValue keeps both directions in step. The comparison is exact, so
    // "Video" gives none.
    for (DownloadKind kind : allDownloadKinds()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString label(DownloadKind kind)
{
    const QString raw = rawValue(kind);
    return raw.left(1).toUpper() + raw.mid(1);
}

QString fallbackExtension(DownloadKind kind)
{
    switch (kind) {
    case DownloadKind::video:
        return QStringLiteral("mp4");
    case DownloadKind::audio:
        return QStringLiteral("m4a");
    // Transcript and summary share this extension.
    default:
        return QStringLiteral("json");
    }
}

namespace DownloadExport {

QString fileName(const std::optional<QDateTime> &callAt, const std::optional<QDateTime> &createdAt,
                 const std::optional<QString> &title, DownloadKind kind,
                 const std::optional<QString> &originalName, const QTimeZone &zone)
{
    const QDateTime when = callAt ? *callAt : createdAt ? *createdAt : QDateTime::currentDateTime();
    // The zone decides the day: 23:30 UTC on 1 March is already 2 March at UTC+1.
    const QDate date = when.toTimeZone(zone).date();
    // Month and day are zero-padded, so names sort by date: "2024-03-05-Weekly sync_video.mp4".
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day()) +
           QLatin1Char('-') + sanitizedTitle(title) + QLatin1Char('_') + rawValue(kind) +
           QLatin1Char('.') + exportExtension(originalName, kind);
}

QString sanitizedTitle(const std::optional<QString> &title)
{
    static const QString forbidden = QStringLiteral("/\\?%*:|\"<>");
    QString replaced;
    // Working on code points keeps a surrogate pair together, so its category is read for the
    // whole character.
    const QList<uint> codePoints = title.value_or(QString()).toUcs4();
    for (uint cp : codePoints) {
        const auto category = QChar::category(char32_t(cp));
        const bool control = category == QChar::Other_Control || category == QChar::Other_Format;
        // The ASCII test comes first because QChar holds only one UTF-16 unit and could not take a
        // larger code point.
        if (control || (cp < 0x80 && forbidden.contains(QChar(cp))))
            replaced.append(QLatin1Char(' '));
        else
            replaced.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1));
    }
    // Collapsing spaces before the cut keeps runs of replaced characters from using up the 80:
    // "Q1/Q2: plan" becomes "Q1 Q2 plan".
    QString result =
        ModelText::trimHorizontal(ModelText::firstCharacters(replaced.simplified(), 80));
    return result.isEmpty() ? QStringLiteral("Untitled") : result;
}

QString exportExtension(const std::optional<QString> &originalName, DownloadKind kind)
{
    // "\z" matches only at the very end, whereas "$" would also accept a trailing newline.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+\\z"));
    if (originalName) {
        // Only the last path part is searched, so the dot in "v1.2/notes" is not taken for an
        // extension.
        const QString component = originalName->section(QLatin1Char('/'), -1);
        // The last dot counts: "call.tar.GZ" gives "gz".
        const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
        // A name that only starts with a dot (a hidden file) has no extension.
        const QString extension = dot > 0 ? component.mid(dot + 1) : QString();
        if (!extension.isEmpty() && plain.match(extension).hasMatch())
            return extension.toLower();
    }
    return fallbackExtension(kind);
}

} // namespace DownloadExport
