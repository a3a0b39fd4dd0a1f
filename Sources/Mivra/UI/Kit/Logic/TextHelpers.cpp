#include "TextHelpers.h"

#include <QRegularExpression>
#include <cmath>

namespace Kit {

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

    // One pass, copying the text between matches, so long texts with many tokens stay linear.
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    auto matches = token.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += match.captured(1).trimmed();
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

QString durationLabel(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9e18)
        return {};
    const qint64 s = static_cast<qint64>(std::trunc(seconds));
    return QString::asprintf("%lldm %02llds", s / 60, s % 60);
}

QString roundedInteger(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9e18)
        return {};
    return QString::number(static_cast<qint64>(std::round(value)));
}

} // namespace Kit
