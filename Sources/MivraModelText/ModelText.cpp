#include "MivraModelText/ModelText.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace ModelText {

QString joinNames(const std::optional<QString> &first, const std::optional<QString> &last)
{
    if (first && last)
        return *first + u' ' + *last;
    if (first)
        return *first;
    return last.value_or(QString());
}

QString joinTrimmedNames(const std::optional<QString> &first, const std::optional<QString> &last)
{
    QStringList parts;
    for (const auto &name : {first, last}) {
        if (name) {
            const QString t = name->trimmed();
            if (!t.isEmpty())
                parts.append(t);
        }
    }
    return parts.join(u' ');
}

QString firstGrapheme(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype next = finder.toNextBoundary();
    return text.left(next > 0 ? next : 1);
}

QString initialsFor(const QString &firstName, const QString &lastName, const QString &email)
{
    const QString initials = (firstGrapheme(firstName) + firstGrapheme(lastName)).toUpper();
    if (!initials.isEmpty())
        return initials;
    if (!email.isEmpty())
        return firstGrapheme(email).toUpper();
    return QStringLiteral("?");
}

QString speakerInitials(const QString &name)
{
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = name.split(space, Qt::SkipEmptyParts);
    if (words.size() >= 2)
        return (firstGrapheme(words.at(0)) + firstGrapheme(words.at(1))).toUpper();
    if (name.isEmpty())
        return QStringLiteral("S");
    return firstGrapheme(name).toUpper();
}

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare by value without overflow: strip leading zeros, then length, then digits.
            QStringView da = a.mid(i, ei - i), db = b.mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        qsizetype ei = i, ej = j;
        while (ei < a.size() && !a[ei].isDigit())
            ++ei;
        while (ej < b.size() && !b[ej].isDigit())
            ++ej;
        const int c = QString::localeAwareCompare(a.mid(i, ei - i).toString().toLower(),
                                                  b.mid(j, ej - j).toString().toLower());
        if (c != 0)
            return c < 0 ? -1 : 1;
        i = ei;
        j = ej;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

QString resolveSpeakerTokens(const QString &text)
{
    if (!text.contains(u"{{"_s))
        return text;
    static const QRegularExpression pattern(uR"(\{\{\s*speaker\s*:\s*([^{}]+?)\s*\}\})"_s,
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += m.captured(1).trimmed();
        last = m.capturedEnd();
    }
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

} // namespace ModelText
