/*
 * Orders strings the same way in every locale, however their accents are composed.
 */
#include "MivraMeetingSettings/TextPrimitives.h"

#include <algorithm>

namespace MeetingText {

int compareCodePoints(const QString &a, const QString &b)
{
    // UTF-32, because UTF-16 surrogates would sort U+1F600 before U+FF21.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    const bool less =
        std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
    if (less)
        return -1;
    return left == right ? 0 : 1;
}

} // namespace MeetingText
