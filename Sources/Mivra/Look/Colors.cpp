#include "Look/Colors.h"

namespace Look {

QColor colorFromHex(const QString &hexString, quint32 fallback)
{
    // Only "#" and spaces are trimmed; tabs or line breaks make the text fail below.
    qsizetype begin = 0;
    qsizetype end = hexString.size();
    auto trimmable = [](QChar c) { return c == u'#' || c == u' '; };
    while (begin < end && trimmable(hexString.at(begin)))
        ++begin;
    while (end > begin && trimmable(hexString.at(end - 1)))
        --end;
    quint32 value = fallback;
    if (end - begin == 6) {
        bool ok = false;
        const uint parsed = QStringView(hexString).mid(begin, 6).toUInt(&ok, 16);
        // toUInt accepts a sign or "0x"; the service's colours are plain hex digits only.
        bool digitsOnly = true;
        for (qsizetype i = begin; i < end; ++i) {
            const char16_t c = hexString.at(i).unicode();
            digitsOnly = digitsOnly && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                                        (c >= u'A' && c <= u'F'));
        }
        if (ok && digitsOnly)
            value = parsed;
    }
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace Look
