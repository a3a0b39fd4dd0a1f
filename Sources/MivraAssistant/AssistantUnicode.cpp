#include "MivraAssistant/AssistantUnicode.h"

#include <QTextBoundaryFinder>

namespace AssistantUnicode {

namespace {

// Plain ASCII without a CR LF pair has one character per UTF-16 unit.
bool isSimple(QStringView text)
{
    const QChar *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u >= 0x80)
            return false;
        if (u == '\r' && i + 1 < n && p[i + 1].unicode() == '\n')
            return false;
    }
    return true;
}

} // namespace

QList<qsizetype> characterBoundaries(QStringView text)
{
    QList<qsizetype> result;
    if (isSimple(text)) {
        result.reserve(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i)
            result.append(i);
        return result;
    }
    const QString copy = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    result.append(0);
    while (finder.toNextBoundary() != -1) {
        if (finder.position() > 0)
            result.append(finder.position());
    }
    if (result.last() != copy.size())
        result.append(copy.size());
    return result;
}

qsizetype characterCount(QStringView text)
{
    if (isSimple(text))
        return text.size();
    return characterBoundaries(text).size() - 1;
}

QString leftCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    if (isSimple(text))
        return text.left(count);
    const QList<qsizetype> bounds = characterBoundaries(text);
    if (count >= bounds.size() - 1)
        return text;
    return text.left(bounds.at(count));
}

QString dropLeftCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return text;
    if (isSimple(text))
        return text.mid(count);
    const QList<qsizetype> bounds = characterBoundaries(text);
    if (count >= bounds.size() - 1)
        return {};
    return text.mid(bounds.at(count));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    if (start == 0 && end == text.size())
        return text;
    return text.mid(start, end - start);
}

QRegularExpression pattern(const QString &source, bool caseInsensitive)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(source, options);
    re.optimize();
    return re;
}

QString replaceAll(const QString &text, const QRegularExpression &re, const QString &replacement)
{
    QString result;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    bool any = false;
    while (it.hasNext()) {
        const auto m = it.next();
        any = true;
        result += QStringView(text).mid(last, m.capturedStart() - last);
        result += replacement;
        last = m.capturedEnd();
    }
    if (!any)
        return text;
    result += QStringView(text).mid(last);
    return result;
}

} // namespace AssistantUnicode
