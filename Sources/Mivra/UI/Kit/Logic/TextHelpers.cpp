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
    if (!text.contains(QLatin1String("{{")))
        return text;
    static const QRegularExpression token(
        QStringLiteral(R"(\{\{\s*speaker\s*:\s*([^{}]+?)\s*\}\})"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString result = text;
    QList<QRegularExpressionMatch> matches;
    auto it = token.globalMatch(text);
    while (it.hasNext())
        matches.push_back(it.next());
    // Last to first, so earlier match ranges stay valid while later ones are replaced.
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        const QString name = m->captured(1).trimmed();
        result.replace(m->capturedStart(0), m->capturedLength(0), name);
    }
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
