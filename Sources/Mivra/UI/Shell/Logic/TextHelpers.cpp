/*
 * Writes seconds as clock text and swaps speaker placeholders for the names inside them. Neither
 * function keeps anything between calls but one compiled expression.
 */
#include "UI/Shell/Logic/TextHelpers.h"

#include <QRegularExpression>

namespace TextHelpers {

QString formatDuration(qint64 seconds)
{
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 secs = seconds % 60;
    if (seconds < 3600)
        return QString::asprintf("%lld:%02lld", minutes, secs);
    return QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, minutes, secs);
}

QString resolveSpeakerTokens(const QString &text)
{
    // Most texts carry no token: skip the expression entirely for them.
    if (!text.contains(QLatin1String("{{")))
        return text;
    static const QRegularExpression token(
        QStringLiteral(R"(\{\{\s*speaker\s*:\s*([^{}]+?)\s*\}\})"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!token.isValid())
        return text;

    QString result;
    result.reserve(text.size());
    // End of the last placeholder replaced, in positions of the source text. A match cannot end at
    // 0, so 0 after the loop means nothing was replaced.
    qsizetype copied = 0;
    auto matches = token.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.lastCapturedIndex() < 1)
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += match.captured(1).trimmed();
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace TextHelpers
