/*
 * Cuts prep notes down to a character budget, and turns the same notes into titled items for
 * display. For the items, sourceLines() breaks a text into trimmed lines with the help of
 * splitMarkup(), and displayTitle() cleans each line through readableLine(), rejects headings and,
 * for personal notes, shortens the phrasing. A line whose title comes out empty gives no item. The
 * static lists and patterns are built once and then only read, so results depend on the arguments
 * alone.
 */
#include "MivraAssistant/AssistantPrepContext.h"

#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

using namespace AssistantUnicode;

QString rawValue(AssistantPrepScope scope)
{
    return scope == AssistantPrepScope::Personal ? QStringLiteral("personal")
                                                 : QStringLiteral("shared");
}

template <> const QList<AssistantPrepScope> &allCases<AssistantPrepScope>()
{
    static const QList<AssistantPrepScope> cases{AssistantPrepScope::Personal,
                                                 AssistantPrepScope::Shared};
    return cases;
}

QString rawValue(AssistantPrepPriority priority)
{
    switch (priority) {
    case AssistantPrepPriority::PersonalFirst:
        return QStringLiteral("personalFirst");
    case AssistantPrepPriority::SharedFirst:
        return QStringLiteral("sharedFirst");
    case AssistantPrepPriority::Balanced:
        return QStringLiteral("balanced");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

template <> const QList<AssistantPrepPriority> &allCases<AssistantPrepPriority>()
{
    static const QList<AssistantPrepPriority> cases{AssistantPrepPriority::PersonalFirst,
                                                    AssistantPrepPriority::SharedFirst,
                                                    AssistantPrepPriority::Balanced};
    return cases;
}

AssistantPrepBudget prepBudget(AssistantPrepPriority priority)
{
    switch (priority) {
    case AssistantPrepPriority::PersonalFirst:
        return {700, 500};
    case AssistantPrepPriority::SharedFirst:
        return {500, 700};
    case AssistantPrepPriority::Balanced:
        break;
    }
    // Balanced breaks out to here, and so would a value outside the enumerators. The three splits
    // each add up to 1200, so the priority moves the share between the texts and not the total.
    return {600, 600};
}

AssistantPrepContext AssistantPrepContext::budgeted() const
{
    const AssistantPrepBudget budget = prepBudget(priority);
    AssistantPrepContext copy = *this;
    // Only the two texts are cut; personalAvailable and priority carry over with the copy.
    copy.personalText = AssistantText::capped(personalText, budget.personal);
    copy.sharedText = AssistantText::capped(sharedText, budget.shared);
    return copy;
}

QString AssistantPreparedItem::id() const
{
    // The scope prefix keeps a line that stands in both notes apart, as "personal|..." and
    // "shared|...". The id comes from sourceLine and not from title, so changing the title rules
    // leaves ids as they are.
    return rawValue(sourceScope) + QLatin1Char('|') + AssistantText::normalized(sourceLine);
}

namespace AssistantPrepDisplay {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QStringList splitMarkup(const QString &text)
{
    QString working = text;
    // Opening tags, and breaks with attributes, stay in their piece for readableLine() to blank
    // out. "<li>One</li><li>Two</li>" gives "<li>One", "<li>Two" and a last empty piece.
    for (const char *tag :
         {"<br>", "<br/>", "<br />", "</li>", "</p>", "</h1>", "</h2>", "</ul>", "</ol>"})
        working.replace(QLatin1String(tag), QStringLiteral("\n"), Qt::CaseInsensitive);
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < working.size(); ++i) {
        if (isLineBreak(working.at(i))) {
            pieces.append(working.mid(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(working.mid(start));
    return pieces;
}

QStringList sourceLines(const QString &text)
{
    QStringList result;
    for (const QString &piece : splitMarkup(text)) {
        const QString trimmed = piece.trimmed();
        // A carriage return followed by a line feed counts as two breaks with an empty piece
        // between them, which is dropped here along with blank lines.
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QString readableLine(const QString &line)
{
    static const QRegularExpression tag = pattern(QStringLiteral("<[^>]+>"), true);
    static const QRegularExpression apostrophe = pattern(QStringLiteral("&#39;|&apos;"));
    static const QRegularExpression spaces = pattern(QStringLiteral("\\s+"));
    // Tags must go before entities are decoded. In the other order "&lt;b&gt;" would become "<b>"
    // and be removed as a tag; here it stays as visible text.
    QString text = replaceAll(line, tag, QStringLiteral(" "));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text = replaceAll(text, apostrophe, QStringLiteral("'"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // A marker is a whole character: "#" with a mark on it is text.
    static const QStringList markers{QStringLiteral("#"), QStringLiteral("-"), QStringLiteral("*"),
                                     QString(QChar(0x2022))};
    // Stacked markers come off one at a time: "- # Budget" becomes "# Budget", then "Budget". A
    // line of markers alone, such as "---", ends up empty and therefore gets no title.
    while (markers.contains(ModelText::firstCharacters(text, 1)))
        text = ModelText::trimHorizontal(ModelText::dropFirstCharacters(text, 1));
    return replaceAll(text, spaces, QStringLiteral(" ")).trimmed();
}

bool isHeading(const QString &line, AssistantPrepScope scope)
{
    // The phrases below are compared exactly, so a new one must be written in the form
    // normalized() produces.
    const QString n = AssistantText::normalized(line);
    if (n == QLatin1String("calendar agenda") || n.startsWith(QLatin1String("my notes")) ||
        n.startsWith(QLatin1String("today im working")) ||
        n.startsWith(QLatin1String("today i am working")))
        return true;
    return scope == AssistantPrepScope::Shared && n.startsWith(QLatin1String("short meeting"));
}

QString interpretPersonal(const QString &line)
{
    QString text = line;
    // The lowered copy serves only to find the prefix; the cut is made on text, so the rest keeps
    // its letter case. At most one prefix is removed.
    const QString lower = text.toLower();
    for (const char *prefix : {"i will ", "i'm going to ", "im going to ", "i am going to "}) {
        const QLatin1String p(prefix);
        if (lower.startsWith(p)) {
            text = text.mid(p.size());
            break;
        }
    }
    // The longer phrase has to be replaced first. "Update plan, this means changes to budget"
    // becomes "Update plan, including the budget"; the general rule below would make it "including
    // changes to budget".
    text.replace(QLatin1String(", this means changes to "), QLatin1String(", including the "),
                 Qt::CaseInsensitive);
    text.replace(QLatin1String(", this means "), QLatin1String(", including "),
                 Qt::CaseInsensitive);
    if (text.toLower().endsWith(QLatin1String(" too")))
        text.chop(4);
    return ModelText::trimHorizontal(text);
}

QList<AssistantPreparedItem> items(const QString &text, AssistantPrepScope scope)
{
    QList<AssistantPreparedItem> result;
    for (const QString &line : sourceLines(text)) {
        const QString title = displayTitle(line, scope);
        // The item keeps the line with its markup as sourceLine. A repeated line gives one item
        // each time, and those items share an id.
        if (!title.isEmpty())
            result.append({title, QString(), line, scope});
    }
    return result;
}

QString displayTitle(const QString &line, AssistantPrepScope scope)
{
    const QString readable = readableLine(line);
    if (readable.isEmpty() || isHeading(readable, scope))
        return {};
    if (scope == AssistantPrepScope::Shared)
        return ModelText::capitalizedFirst(readable);
    const QString personal = interpretPersonal(readable);
    return personal.isEmpty() ? QString() : ModelText::capitalizedFirst(personal);
}

} // namespace AssistantPrepDisplay
