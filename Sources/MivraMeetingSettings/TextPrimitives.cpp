#include "MivraMeetingSettings/TextPrimitives.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace MeetingText {

QStringList graphemes(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

QString leftGraphemes(const QString &text, qsizetype count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count)
            return text.left(finder.position());
    }
    return text;
}

QString capitalizedFirst(const QString &text)
{
    const QString first = leftGraphemes(text, 1);
    return first.toUpper() + text.mid(first.size());
}

int compareCodePoints(const QString &a, const QString &b)
{
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    const bool less =
        std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
    if (less)
        return -1;
    return left == right ? 0 : 1;
}

} // namespace MeetingText
