/*
 * Checks the raw id before encoding, since percent-encoding leaves dots and an empty text as they
 * are.
 */
#include "MivraMeetingSettings/PathSegment.h"

#include <QUrl>

namespace PathSegment {

std::optional<QByteArray> encoded(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return std::nullopt;
    return QUrl::toPercentEncoding(id);
}

} // namespace PathSegment
