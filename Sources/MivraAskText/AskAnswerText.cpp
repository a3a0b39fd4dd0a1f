/*
 * Turns an answer's small Markdown dialect into blocks, rich text and plain text, and reads back
 * the links it writes. Lines become headings, lists and paragraphs through readLine, which serves
 * both a one-time parse and the incremental document. Within a block, inlineHtml picks out tokens
 * and tokenHtml renders each, while the text between them is escaped. Citations and clock times
 * become links with a scheme of their own, which readLink checks again when one is followed.
 * momentSeconds is the common test of which times count as valid.
 */
#include "MivraAskText/AskAnswerText.h"

#include "MivraAskText/AskAnswerDocument.h"
#include "MivraModelText/ModelText.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;

namespace AskText {

namespace {

// With Unicode properties \s and \d go beyond ASCII, so a no-break space after a bullet counts as
// a space.
QRegularExpression pattern(const QString &source)
{
    return QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

namespace {

// Matches one token: bold, code, a web link, a citation, italics or a clock time. The web link
// comes before the citation, so [1] followed by an address in parentheses is a link. The guards
// around the time keep it from being cut out of a longer run such as "1:234". Tokens do not nest:
// marks inside bold text stay as plain characters.
const QRegularExpression &inlineToken()
{
    static const QRegularExpression re = pattern(
        u"(\\*\\*[^*]+\\*\\*|`[^`]+`|\\[[^\\]\\n]+\\]\\((?:https?://)[^)\\s]+\\)|\\[\\d{1,2}\\]|"
        "_[^_\\n]+_|(?<![\\d:])\\d{1,2}:\\d{2}(?::\\d{2})?(?![\\d:]))"_s);
    return re;
}

const QString kText = u"#111827"_s;
const QString kGray100 = u"#F3F4F6"_s;
const QString kGray700 = u"#374151"_s;
const QString kBlue700 = u"#1D4ED8"_s;

// A size in px as a CSS point size: the rich-text reader drops a px size with a fraction, while
// a point size holds (the views draw 1 px as 0.75 pt).
QString fontSize(double px)
{
    // For example 14.5 px becomes 10.875pt.
    return u"font-size:"_s + QString::number(px * 0.75) + u"pt"_s;
}

// Both arguments go in unchanged, so `inner` has to be HTML already, with any answer text escaped
// by the caller.
QString span(const QString &style, const QString &inner)
{
    return u"<span style=\""_s + style + u"\">"_s + inner + u"</span>"_s;
}

QString link(const QString &href, const QString &inner)
{
    return u"<a href=\""_s + escape(href) + u"\" style=\"text-decoration:none\">"_s + inner +
           u"</a>"_s;
}

// A web address a link may carry: http or https with a host.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

// `index` is the citation's number counted from 1, as it goes into the link. The result is empty
// when the source offers neither a time, another meeting, an address nor a label.
QString citationPill(const Source &source, int index, const Context &context)
{
    const std::optional<double> moment = momentSeconds(source.seconds);
    const bool hasTime = moment.has_value();
    // A source of another meeting always shows its label. With no scope set, each source that
    // names a meeting counts as such.
    const bool foreign = !source.meetingId.isEmpty() &&
                         (context.scopeId.isEmpty() || context.scopeId != source.meetingId);
    QString shortLabel = ModelText::trimSpacesAndTabs(source.label);
    // This label adds nothing next to a time, so it is treated as if there were none.
    if (shortLabel.toLower() == u"this meeting"_s)
        shortLabel.clear();
    if (!hasTime && !foreign && source.url.isEmpty() && shortLabel.isEmpty())
        return {};
    const QString time = hasTime ? formatSourceClock(*moment) : QString();
    const QString grey = u"color:"_s + kGray700;
    const QString blue = u"color:"_s + kBlue700 + u";font-weight:500"_s;
    QString inner = span(grey, u"&#8201;"_s);
    if (foreign) {
        inner += span(grey, escape(source.label));
        if (hasTime)
            inner += span(blue, u" "_s + time);
    } else if (hasTime) {
        inner += span(blue, time);
        if (!shortLabel.isEmpty())
            inner += span(grey, u" "_s + escape(shortLabel));
    } else if (source.url.isEmpty()) {
        inner += span(grey, escape(shortLabel));
    } else {
        inner += span(u"color:"_s + kBlue700, escape(source.label) + u" \u2197"_s);
    }
    inner += span(grey, u"&#8201;"_s);
    // Spaces inside the pill are kept as written (thin spaces, the label's own). Its words are
    // regular even in a semibold heading; only its time sets a weight of its own.
    const QString pill = span(u"white-space:pre-wrap;font-weight:400;background-color:"_s +
                                  kGray100 + u";"_s + fontSize(12.5),
                              inner);
    return span(u"white-space:pre-wrap"_s,
                u" "_s + link(u"mivraask://cite/"_s + QString::number(index), pill));
}

// The tests follow the token's marks, and what fits none of them ends as escaped text. The length
// checks make sure there is content between the marks.
QString tokenHtml(const QString &token, const Context &context, double size)
{
    const qsizetype n = token.size();
    if (n > 4 && token.startsWith(u"**"_s) && token.endsWith(u"**"_s))
        return span(u"font-weight:600"_s, escape(token.mid(2, n - 4)));
    if (n > 2 && token.startsWith(u'`') && token.endsWith(u'`'))
        return span(u"font-family:'DejaVu Sans Mono',monospace;font-weight:400;"_s +
                        fontSize(size - 1.5) + u";background-color:"_s + kGray100,
                    escape(token.mid(1, n - 2)));
    if (n >= 3 && token.startsWith(u'_') && token.endsWith(u'_'))
        return u"<i>"_s + escape(token.mid(1, n - 2)) + u"</i>"_s;
    static const QRegularExpression citation = pattern(u"^\\[(\\d{1,2})\\]$"_s);
    if (const QRegularExpressionMatch m = citation.match(token); m.hasMatch()) {
        const int number = m.captured(1).toInt();
        // A number without a source renders as nothing, so the marker vanishes from the text.
        if (number < 1 || number > context.sources.size())
            return {};
        return citationPill(context.sources[number - 1], number, context);
    }
    static const QRegularExpression webLink = pattern(u"^\\[([^\\]]+)\\]\\(([^)]+)\\)$"_s);
    if (const QRegularExpressionMatch m = webLink.match(token); m.hasMatch()) {
        const QUrl url(m.captured(2), QUrl::StrictMode);
        // An address that fails the check falls through; the token is no clock time either, so it
        // shows as it was written.
        if (isWebAddress(url))
            return link(url.toString(QUrl::FullyEncoded),
                        span(u"color:"_s + kBlue700, escape(m.captured(1))));
    }
    if (const std::optional<double> seconds = clockSeconds(token)) {
        const QString look = span(u"font-weight:500;color:"_s + kBlue700, escape(token));
        // Without clock links the time keeps its look but cannot be clicked.
        if (!context.clockLinks || !std::isfinite(*seconds))
            return look;
        // The link carries whole seconds: "1:02:03" gives 3723.
        return link(u"mivraask://clock/"_s + QString::number(qint64(*seconds)), look);
    }
    return escape(token);
}

} // namespace

// Also escapes the double quote, which would otherwise end the href attribute that link writes.
QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

namespace detail {

// Reads one line into the state held by `out` and `pending`, the lines of the paragraph still
// open. Finished blocks are only appended, or the last list extended; AnswerDocument relies on
// this to roll back by counts alone.
void readLine(const QString &raw, QList<Block> &out, QStringList &pending)
{
    // One to three marks and a space are needed: "#tag" and "#### x" are paragraph text.
    static const QRegularExpression heading = pattern(u"^#{1,3}\\s+(.+)$"_s);
    static const QRegularExpression bullet = pattern(u"^[-*\u2022]\\s+(.+)$"_s);
    static const QRegularExpression numbered = pattern(u"^\\d+[.)]\\s+(.+)$"_s);
    static const QRegularExpression boldLine = pattern(u"^\\*\\*([^*]+)\\*\\*:?$"_s);

    // Trimming drops the indent, so nested bullets land on the same level as their parents.
    const QString line = ModelText::trimSpacesAndTabs(raw);
    // A blank line ends a paragraph but not a list: the next item of the same kind still joins the
    // list before it.
    if (line.isEmpty()) {
        closeParagraph(out, pending);
        return;
    }
    if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
        closeParagraph(out, pending);
        out.push_back(Block{Block::Kind::Heading, m.captured(1), false, {}});
        return;
    }
    const QRegularExpressionMatch b = bullet.match(line);
    const QRegularExpressionMatch d = numbered.match(line);
    if (b.hasMatch() || d.hasMatch()) {
        closeParagraph(out, pending);
        const QString item = b.hasMatch() ? b.captured(1) : d.captured(1);
        const bool ordered = !b.hasMatch();
        // A change between bullets and numbers starts a new list, as does any block in between.
        if (!out.isEmpty() && out.last().kind == Block::Kind::List && out.last().ordered == ordered)
            out.last().items.push_back(item);
        else
            out.push_back(Block{Block::Kind::List, {}, ordered, {item}});
        return;
    }
    // A line that is all bold is a heading only where no paragraph is open; within one it stays
    // part of the text.
    if (pending.isEmpty()) {
        if (const QRegularExpressionMatch m = boldLine.match(line); m.hasMatch()) {
            out.push_back(Block{Block::Kind::Heading, m.captured(1), false, {}});
            return;
        }
    }
    pending.push_back(line);
}

// Joins the open lines with single spaces, so line breaks within a paragraph are lost. With
// nothing open it does nothing, so callers may use it at each boundary.
void closeParagraph(QList<Block> &out, QStringList &pending)
{
    if (pending.isEmpty())
        return;
    out.push_back(Block{Block::Kind::Paragraph, pending.join(u' '), false, {}});
    pending.clear();
}

} // namespace detail

// Parses the whole text in one go and without the length limits. The last paragraph has no blank
// line after it, so it is closed by hand.
QList<Block> blocks(const QString &markdown)
{
    QList<Block> out;
    QStringList pending;
    QString text = markdown;
    text.remove(u'\r');
    for (const QString &line : text.split(u'\n'))
        detail::readLine(line, out, pending);
    detail::closeParagraph(out, pending);
    return out;
}

// Walks the tokens from left to right and escapes the stretches between them. In "see **this**
// now", "see " and " now" are escaped and the token in the middle goes to tokenHtml.
QString inlineHtml(const QString &text, const Context &context, double size, bool semibold)
{
    QString html;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = inlineToken().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at)
            html += escape(text.mid(at, m.capturedStart() - at));
        html += tokenHtml(m.captured(0), context, size);
        at = m.capturedEnd();
    }
    if (at < text.size())
        html += escape(text.mid(at));
    // The weight wraps the whole text; parts that set their own, such as code, keep it.
    return semibold ? span(u"font-weight:600"_s, html) : html;
}

// Drops the fraction, so 75.9 gives 75. Missing, infinite, negative and too late values all come
// back as nothing, which lets callers treat them alike.
std::optional<double> momentSeconds(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > kLatestMoment)
        return std::nullopt;
    return std::floor(*seconds);
}

QString formatSourceClock(double seconds)
{
    const std::optional<double> moment = momentSeconds(seconds);
    if (!moment)
        return {};
    const qint64 s = qint64(*moment);
    // Hours appear only from 3600 on, and the leading part is not padded: 75 gives "1:15", 3600
    // gives "1:00:00" and 3725 gives "1:02:05".
    if (s < 3600)
        return u"%1:%2"_s.arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
    return u"%1:%2:%3"_s.arg(s / 3600)
        .arg((s % 3600) / 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

// Two parts are minutes and seconds, three include hours. Parts are not held below 60, so "75:30"
// gives 4530. The sum must pass momentSeconds but is returned unrounded.
std::optional<double> clockSeconds(const QString &text)
{
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    QList<double> values;
    for (const QString &piece : pieces) {
        bool ok = false;
        const double v = piece.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        values.push_back(v);
    }
    if (values.size() < 2 || values.size() > 3)
        return std::nullopt;
    const double total = values.size() == 2 ? values[0] * 60 + values[1]
                                            : values[0] * 3600 + values[1] * 60 + values[2];
    if (!momentSeconds(total))
        return std::nullopt;
    return total;
}

// Looks only at the shape; the number may have no source.
bool hasCitationMarker(const QString &markdown)
{
    static const QRegularExpression marker = pattern(u"\\[\\d{1,2}\\]"_s);
    return marker.match(markdown).hasMatch();
}

QString plain(const QString &markdown, const QList<Source> &sources, Extent extent)
{
    static const QRegularExpression marker = pattern(u"\\[(\\d{1,2})\\]"_s);
    static const QRegularExpression bold = pattern(u"\\*\\*([^*]+)\\*\\*"_s);
    static const QRegularExpression headingMark = pattern(u"(?m)^#{1,3}\\s+"_s);
    static const QRegularExpression spaces = pattern(u" {2,}"_s);

    // A card shows as much as a view would; a copy takes the whole answer, cut or not.
    QString text = extent == Extent::Whole ? markdown : capped(markdown);
    QList<QRegularExpressionMatch> markers;
    for (QRegularExpressionMatchIterator it = marker.globalMatch(text); it.hasNext();)
        markers.push_back(it.next());
    // From the last marker to the first, because a replacement changes the length and would shift
    // the positions of the markers after it.
    for (auto m = markers.crbegin(); m != markers.crend(); ++m) {
        const int n = m->captured(1).toInt();
        // Unlike in the rich text, a marker without a source stays as written.
        if (n < 1 || n > sources.size())
            continue;
        const Source &source = sources[n - 1];
        // The time wins over the address, and the label is used when there is neither.
        QString what = source.label;
        if (const std::optional<double> moment = momentSeconds(source.seconds))
            what = formatSourceClock(*moment);
        else if (!source.url.isEmpty())
            what = source.url;
        // The added space may double one already there; the cleanup of spaces below joins them.
        text.replace(m->capturedStart(), m->capturedLength(), u" ["_s + what + u"]"_s);
    }
    text.replace(bold, u"\\1"_s);
    text.remove(headingMark);
    text.replace(spaces, u" "_s);
    return text.trimmed();
}

// Judges an address without acting on it. An unknown scheme, a wrong number or a missing part
// returns the link as it was constructed.
Link readLink(const QString &address, int sourceCount)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    Link out;
    if (scheme == u"mivraask"_s) {
        const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return out;
        if (url.host() == u"cite"_s) {
            bool ok = false;
            const int n = parts.first().toInt(&ok);
            // Checked against the present number of sources, since the address may name one that
            // does not exist.
            if (ok && n >= 1 && n <= sourceCount) {
                out.kind = Link::Kind::Cite;
                out.citation = n;
            }
        } else if (url.host() == u"clock"_s) {
            bool ok = false;
            const std::optional<double> s = momentSeconds(parts.first().toDouble(&ok));
            // Both checks are needed: unreadable text converts to 0, which is itself a valid
            // moment, so only `ok` turns it down.
            if (ok && s) {
                out.kind = Link::Kind::Clock;
                out.seconds = *s;
            }
        }
        return out;
    }
    if (isWebAddress(url)) {
        out.kind = Link::Kind::Web;
        out.url = url.toString(QUrl::FullyEncoded);
    }
    return out;
}

// Returns the kind even when the matching route is empty, so the result tells what the link was
// and not that something handled it.
Link::Kind followLink(const QString &url, int sourceCount, const LinkRoutes &routes)
{
    const Link link = readLink(url, sourceCount);
    switch (link.kind) {
    case Link::Kind::Cite:
        if (routes.cite)
            routes.cite(link.citation);
        break;
    case Link::Kind::Clock:
        if (routes.clock)
            routes.clock(link.seconds);
        break;
    case Link::Kind::Web:
        if (routes.web)
            routes.web(QUrl(link.url, QUrl::StrictMode));
        break;
    case Link::Kind::None:
        break;
    }
    return link.kind;
}

} // namespace AskText
