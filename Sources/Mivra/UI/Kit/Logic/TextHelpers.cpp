#include "TextHelpers.h"

#include "MivraModelText/ModelText.h"

#include <algorithm>
#include <cmath>

namespace Kit {

QString formatDuration(qint64 seconds)
{
    // A time before its start reads as its start.
    seconds = std::max<qint64>(seconds, 0);
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 secs = seconds % 60;
    if (seconds < 3600)
        return QString::asprintf("%lld:%02lld", minutes, secs);
    return QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, minutes, secs);
}

QString clockText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("00:00");
    // Far beyond any recording: clamped, so the cast stays defined.
    const qint64 s = qint64(std::round(std::min(seconds, 1e15)));
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString resolveSpeakerTokens(const QString &text)
{
    // The records resolve the same tokens in the texts they derive: one rule for both.
    return ModelText::resolveSpeakerTokens(text);
}

QString rowText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    QString shown = text.left(ModelText::characterStart(text, limit));
    shown.append(QChar(0x2026));
    return shown;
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
