#include "MeetingNotes/NotesText.h"

#include "MivraModelText/ModelText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NotesText {

namespace {

constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;

const QRegularExpression &lineBreak()
{
    static const QRegularExpression re(uR"(<br\s*/?>)"_s, caseless);
    return re;
}
const QRegularExpression &boldElement()
{
    static const QRegularExpression re(uR"(<(b|strong)\b[^>]*>(.*?)</\1>)"_s, caseless);
    return re;
}
const QRegularExpression &italicElement()
{
    static const QRegularExpression re(uR"(<(i|em)\b[^>]*>(.*?)</\1>)"_s, caseless);
    return re;
}
const QRegularExpression &linkElement()
{
    static const QRegularExpression re(uR"re(<a\b[^>]*href="([^"]*)"[^>]*>(.*?)</a>)re"_s,
                                       caseless);
    return re;
}
const QRegularExpression &anyTag()
{
    static const QRegularExpression re(uR"(<[^>]+>)"_s);
    return re;
}
const QRegularExpression &boldMark()
{
    static const QRegularExpression re(uR"(\*\*([^*\n]+)\*\*)"_s);
    return re;
}
const QRegularExpression &italicMark()
{
    static const QRegularExpression re(uR"((?<![\*\w])\*([^*\n]+)\*(?![\*\w]))"_s,
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression &linkMark()
{
    static const QRegularExpression re(uR"(\[([^\]\n]+)\]\(([^)\s]+)\))"_s);
    return re;
}

// The numbered-line marker: decimal digits (any script's, as the editor styles them), a dot and
// one white-space character. Its length, or 0.
qsizetype numberMarkerLength(const QString &line)
{
    static const QRegularExpression re(uR"(^\d+\.\s)"_s,
                                       QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = re.match(line);
    return match.hasMatch() ? match.capturedLength() : 0;
}

} // namespace

bool isKnownType(const QString &type)
{
    static const QStringList known{u"p"_s,    u"h2"_s,    u"bullet"_s, u"number"_s,
                                   u"todo"_s, u"quote"_s, u"code"_s};
    return known.contains(type);
}

QString plain(const QString &html)
{
    QString s = html;
    // Which tags occur, in one pass: each replacement below runs only where its tag can occur.
    bool lineBreaks = false, bold = false, italic = false, links = false, tags = false;
    for (qsizetype at = s.indexOf(u'<'); at >= 0; at = s.indexOf(u'<', at + 1)) {
        tags = true;
        const QChar next = at + 1 < s.size() ? s.at(at + 1).toLower() : QChar();
        const QChar after = at + 2 < s.size() ? s.at(at + 2).toLower() : QChar();
        lineBreaks = lineBreaks || (next == u'b' && after == u'r');
        bold = bold || next == u'b' || next == u's';
        italic = italic || next == u'i' || next == u'e';
        links = links || next == u'a';
    }
    if (lineBreaks)
        s.replace(lineBreak(), u" "_s);
    if (bold)
        s.replace(boldElement(), u"**\\2**"_s);
    if (italic)
        s.replace(italicElement(), u"*\\2*"_s);
    if (links)
        s.replace(linkElement(), u"[\\2](\\1)"_s);
    if (tags)
        s.replace(anyTag(), QString());
    if (s.contains(u'&')) {
        // The entities in one pass from the left; "&amp;" gives a plain "&" that starts nothing,
        // as if it were decoded last.
        static const std::pair<QLatin1StringView, QChar> entities[] = {
            {"&nbsp;"_L1, u' '}, {"&lt;"_L1, u'<'},   {"&gt;"_L1, u'>'},
            {"&quot;"_L1, u'"'}, {"&#39;"_L1, u'\''}, {"&amp;"_L1, u'&'}};
        QString out;
        out.reserve(s.size());
        for (qsizetype i = 0; i < s.size();) {
            if (s.at(i) == u'&') {
                bool decoded = false;
                for (const auto &[entity, ch] : entities) {
                    if (QStringView(s).mid(i).startsWith(entity)) {
                        out += ch;
                        i += entity.size();
                        decoded = true;
                        break;
                    }
                }
                if (decoded)
                    continue;
            }
            out += s.at(i++);
        }
        s = std::move(out);
    }
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

QString render(const QList<NoteBlock> &blocks)
{
    QString out;
    int number = 1;
    bool first = true;
    for (const NoteBlock &block : blocks) {
        if (!first)
            out += u'\n';
        first = false;
        const QString &type = block.type;
        if (type == "h2"_L1)
            out += "# "_L1;
        else if (type == "bullet"_L1)
            out += u"• "_s;
        else if (type == "number"_L1)
            out += QString::number(number) + ". "_L1;
        else if (type == "todo"_L1)
            out += block.checked.value_or(false) ? u"☑ "_s : u"☐ "_s;
        else if (type == "quote"_L1)
            out += "> "_L1;
        else if (type == "code"_L1)
            out += "` "_L1;
        out += plain(block.html);
        number = type == "number"_L1 ? number + 1 : 1;
    }
    return out;
}

ParsedLine parse(const QString &line)
{
    const auto after = [&](qsizetype n) { return line.mid(n); };
    // A marker is whole characters: "- " followed by a combining mark is no bullet, as the space
    // and the mark are one character.
    const auto starts = [&](const auto &marker) {
        return line.startsWith(marker) &&
               ModelText::characterStart(line, marker.size()) == marker.size();
    };
    if (starts("# "_L1))
        return {u"h2"_s, std::nullopt, after(2)};
    if (starts(u"• "_s) || starts("- "_L1) || starts("* "_L1))
        return {u"bullet"_s, std::nullopt, after(2)};
    if (starts(u"☐ "_s))
        return {u"todo"_s, false, after(2)};
    if (starts(u"☑ "_s))
        return {u"todo"_s, true, after(2)};
    if (line == u"☐"_s)
        return {u"todo"_s, false, QString()};
    if (line == u"☑"_s)
        return {u"todo"_s, true, QString()};
    if (starts("[ ] "_L1))
        return {u"todo"_s, false, after(4)};
    if (starts("[] "_L1))
        return {u"todo"_s, false, after(3)};
    if (starts("[x] "_L1) || starts("[X] "_L1))
        return {u"todo"_s, true, after(4)};
    if (starts("> "_L1))
        return {u"quote"_s, std::nullopt, after(2)};
    if (starts("` "_L1))
        return {u"code"_s, std::nullopt, after(2)};
    if (const qsizetype n = numberMarkerLength(line); n && ModelText::characterStart(line, n) == n)
        return {u"number"_s, std::nullopt, after(n)};
    return {u"p"_s, std::nullopt, line};
}

bool isAllowedLinkAddress(const QString &address)
{
    // Whatever comes before the first ":" is taken for a scheme unless a "/" comes first; only
    // a path without any such part counts as relative.
    const qsizetype colon = address.indexOf(u':');
    const qsizetype slash = address.indexOf(u'/');
    if (colon < 0 || (slash >= 0 && slash < colon))
        return true;
    const QString scheme = address.left(colon).toLower();
    return scheme == "http"_L1 || scheme == "https"_L1 || scheme == "mailto"_L1;
}

QString escape(const QString &text)
{
    QString s = text;
    s.replace(u'&', "&amp;"_L1);
    s.replace(u'<', "&lt;"_L1);
    s.replace(u'>', "&gt;"_L1);
    if (!s.contains(u'*') && !s.contains(u'['))
        return s;
    s.replace(boldMark(), u"<b>\\1</b>"_s);
    s.replace(italicMark(), u"<i>\\1</i>"_s);
    if (!s.contains(u'['))
        return s;
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = linkMark().globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        // The address is already free of "<", ">" and raw "&"; a double quote would end the
        // attribute.
        QString address = m.captured(2);
        // The allowed schemes are judged on the address as typed.
        QString typed = address;
        typed.replace("&amp;"_L1, "&"_L1);
        if (isAllowedLinkAddress(typed)) {
            address.replace(u'"', "&quot;"_L1);
            out += "<a href=\""_L1 + address + "\">"_L1 + m.captured(1) + "</a>"_L1;
        } else {
            out += m.captured(0);
        }
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

} // namespace NotesText
