#include "ViewLogic/ServiceTime.h"

#include <QList>
#include <QLocale>
#include <QStringList>

namespace ServiceTime {

std::optional<double> strictNumber(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> seconds(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    QList<double> numbers;
    for (const QString &piece : text.split(u':', Qt::SkipEmptyParts)) {
        if (const std::optional<double> value = strictNumber(piece))
            numbers.push_back(*value);
    }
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

std::optional<double> healedSeconds(const QString &text, std::optional<double> durationHint)
{
    const std::optional<double> value = seconds(text);
    if (!value || !durationHint || *durationHint <= 0 || *value <= *durationHint + 120)
        return value;
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return value;
    const std::optional<double> decimal = strictNumber(pieces[0] + u'.' + pieces[1]);
    if (decimal && *decimal <= *durationHint + 120)
        return decimal;
    return value;
}

} // namespace ServiceTime
