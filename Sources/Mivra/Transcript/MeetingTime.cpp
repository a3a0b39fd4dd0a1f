#include "Transcript/MeetingTime.h"

#include <QList>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

namespace MeetingTime {

namespace {

// The whole text as a number: no spaces around it, nothing else in it.
std::optional<double> number(const QString &piece)
{
    if (piece.isEmpty() || piece.front().isSpace() || piece.back().isSpace())
        return std::nullopt;
    static const QLocale plain = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        return c;
    }();
    bool ok = false;
    const double value = plain.toDouble(piece, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

constexpr double healingMargin = 120;

} // namespace

std::optional<double> seconds(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QList<double> numbers;
    for (const QString &piece : text->split(u':', Qt::SkipEmptyParts))
        if (const std::optional<double> n = number(piece))
            numbers.append(*n);
    switch (numbers.size()) {
    case 1:
        return numbers[0];
    case 2:
        return numbers[0] * 60 + numbers[1];
    case 3:
        return numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
    default:
        return std::nullopt;
    }
}

std::optional<QString> clock(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    // Whole seconds toward zero; values beyond 64 bits are held at its ends.
    constexpr double limit = 9.2e18;
    const qint64 t = qint64(std::clamp(std::trunc(*seconds), -limit, limit));
    if (t < 3600)
        return QString::asprintf("%02lld:%02lld", t / 60, t % 60);
    return QString::asprintf("%lld:%02lld:%02lld", t / 3600, (t % 3600) / 60, t % 60);
}

std::optional<double> healedSeconds(const std::optional<QString> &text,
                                    std::optional<double> durationHint)
{
    const std::optional<double> s = seconds(text);
    if (!s)
        return std::nullopt;
    if (durationHint && *durationHint > 0 && *s > *durationHint + healingMargin) {
        const QStringList pieces = text->split(u':', Qt::SkipEmptyParts);
        if (pieces.size() == 2) {
            const std::optional<double> c = number(pieces[0] + u'.' + pieces[1]);
            if (c && *c <= *durationHint + healingMargin)
                return c;
        }
    }
    return s;
}

} // namespace MeetingTime
