#include "MivraAssistant/AssistantStatusReport.h"

#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

#include <QRegularExpression>
#include <QtNumeric>

#include <cmath>

using ModelText::trimHorizontal;

void AssistantPauser::recordFailure(const QDateTime &now)
{
    if (++m_consecutiveFailures >= 3) {
        m_pausedUntil = now.addSecs(60);
        m_consecutiveFailures = 0;
    }
}

void AssistantPauser::recordSuccess()
{
    m_consecutiveFailures = 0;
    m_pausedUntil.reset();
}

bool AssistantPauser::isPaused(const QDateTime &now) const
{
    return m_pausedUntil && now < *m_pausedUntil;
}

namespace AssistantStatusReport {

namespace {

const QString bullet = QStringLiteral("\u2022 ");
const QString anchorSeparator = QStringLiteral(" \u2014 ");

bool isHeadingLine(const QString &line)
{
    const QString t = trimHorizontal(line).toLower();
    return t == QLatin1String("# assistant") || t == QLatin1String("## assistant");
}

// A line the assistant writes into its section (bullet or hyphen, then one of its labels), or a
// blank line.
bool isReportLine(const QString &line)
{
    static const QRegularExpression reportLine = AssistantUnicode::pattern(QStringLiteral(
        "^[\u2022-] (?:(?:Theme|Objective|Cursor|Open|Done|Prep|Promise open|Personal done|"
        "Shared done|Prep fallback): |\\d+ checks\\b)"));
    const QString t = trimHorizontal(line);
    return t.isEmpty() || reportLine.match(t).hasMatch();
}

// The lines [from, to) hold one heading line and what follows it up to the next heading line.
bool holdsOnlyReportLines(const QStringList &lines, qsizetype from, qsizetype to)
{
    for (qsizetype i = from + 1; i < to; ++i) {
        if (!isReportLine(lines.at(i)))
            return false;
    }
    return true;
}

// A block exactly as `render` starts it: the heading as written, then a bulleted report line.
// Earlier versions wrote a card's line breaks unchanged, so the lines below may carry the rest of
// such a text; they belong to the block all the same.
bool isWrittenByAssistant(const QStringList &lines, qsizetype from, qsizetype to)
{
    if (trimHorizontal(lines.at(from)) != heading)
        return false;
    if (from + 1 >= to)
        return true;
    const QString first = trimHorizontal(lines.at(from + 1));
    return first.startsWith(bullet) && isReportLine(first);
}

struct SectionBounds {
    qsizetype start = -1;  // the section's first line: what comes before it is the user's text
    qsizetype newest = -1; // the heading of the last report written
};

// Where the assistant's section starts. Its last report is the last heading line, and only when
// nothing but the assistant's own report lines follows it: a heading the user typed into their own
// notes ("## Assistant" with their text or their own bullets below it) must never swallow that
// text. Reports written with a line break inside a card could not be found again and were kept as
// the user's text, one more copy each write: such copies just before the last report belong to
// the section.
SectionBounds sectionBounds(const QStringList &lines)
{
    QList<qsizetype> headings;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isHeadingLine(lines.at(i)))
            headings.append(i);
    }
    if (headings.isEmpty())
        return {};
    const qsizetype last = headings.last();
    if (!holdsOnlyReportLines(lines, last, lines.size()) &&
        !isWrittenByAssistant(lines, last, lines.size()))
        return {};
    SectionBounds bounds{last, last};
    for (qsizetype k = headings.size() - 2; k >= 0; --k) {
        if (!isWrittenByAssistant(lines, headings.at(k), bounds.start))
            break;
        bounds.start = headings.at(k);
    }
    return bounds;
}

qsizetype sectionStart(const QStringList &lines)
{
    return sectionBounds(lines).start;
}

// The newest report's lines after its heading, trimmed, blank ones left out. A line that is not a
// report line is the user's own (written on the web, where the section shows) and stands alone:
// joining it onto the entry above would put the user's words into a restored card or seat.
QStringList newestReportLines(const QStringList &lines)
{
    const SectionBounds bounds = sectionBounds(lines);
    QStringList result;
    if (bounds.newest < 0)
        return result;
    for (qsizetype i = bounds.newest + 1; i < lines.size(); ++i) {
        const QString line = trimHorizontal(lines.at(i));
        if (!line.isEmpty())
            result.append(line);
    }
    return result;
}

// A report line is one line: line breaks inside a text (an answer keeps its paragraphs) and the
// blanks around them become one space.
QString oneLine(const QString &text)
{
    static const QRegularExpression breaks = AssistantUnicode::pattern(
        QStringLiteral("\\s*[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]\\s*"));
    return AssistantUnicode::replaceAll(text, breaks, QStringLiteral(" "));
}

QStringList userLines(const QStringList &lines)
{
    const qsizetype start = sectionStart(lines);
    return start < 0 ? lines : lines.mid(0, start);
}

QStringList withoutTrailingBlankLines(QStringList lines)
{
    while (!lines.isEmpty() && trimHorizontal(lines.last()).isEmpty())
        lines.removeLast();
    return lines;
}

bool isDecimalDigits(const QString &text)
{
    static const QRegularExpression digits = AssistantUnicode::pattern(QStringLiteral("^\\d+\\z"));
    return digits.match(text).hasMatch();
}

QString clock(double seconds)
{
    const qint64 whole =
        std::isfinite(seconds) && std::fabs(seconds) < 9.2e18 ? static_cast<qint64>(seconds) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString anchorOf(const AssistantSuggestionItem &card)
{
    if (!card.source)
        return {};
    QStringList parts;
    if (card.source->startSeconds)
        parts.append(clock(*card.source->startSeconds));
    if (card.source->speaker && !card.source->speaker->isEmpty())
        parts.append(oneLine(*card.source->speaker));
    return parts.isEmpty() ? QString() : anchorSeparator + parts.join(QLatin1Char(' '));
}

QStringList shortLines(const QList<AssistantSuggestionItem> &suggestions,
                       const QStringList &resolvedTexts,
                       const QList<AssistantCoverageLine> &prepCoverage,
                       const QList<AssistantCoverageLine> &promiseCoverage,
                       const std::optional<QString> &themeType,
                       const std::optional<QString> &promiseSide, const QString &objective,
                       const std::optional<QString> &transcriptCursor)
{
    QStringList lines{heading};
    if (themeType && promiseSide)
        lines.append(bullet + QStringLiteral("Theme: ") + oneLine(*themeType) +
                     QStringLiteral(" \u00D7 ") + oneLine(*promiseSide));
    const QString trimmedObjective = trimHorizontal(oneLine(objective));
    if (!trimmedObjective.isEmpty())
        lines.append(bullet + QStringLiteral("Objective: ") + trimmedObjective);
    if (transcriptCursor && isDecimalDigits(*transcriptCursor))
        lines.append(bullet + QStringLiteral("Cursor: ") + *transcriptCursor);
    for (const AssistantSuggestionItem &card : suggestions.mid(0, 15)) {
        const QString text = card.kind == AssistantSuggestionKind::Reminder
                                 ? QStringLiteral("Remember: ") + card.text
                                 : card.text;
        lines.append(bullet + QStringLiteral("Open: ") + oneLine(text) + anchorOf(card));
    }
    for (const QString &text : resolvedTexts.mid(0, 15))
        lines.append(bullet + QStringLiteral("Done: ") + oneLine(text));
    if (!prepCoverage.isEmpty()) {
        qsizetype covered = 0;
        for (const AssistantCoverageLine &entry : prepCoverage)
            covered += entry.covered ? 1 : 0;
        lines.append(bullet +
                     QStringLiteral("Prep: %1/%2 covered").arg(covered).arg(prepCoverage.size()));
    }
    for (const AssistantCoverageLine &entry : promiseCoverage) {
        if (!entry.covered)
            lines.append(bullet + QStringLiteral("Promise open: ") + oneLine(entry.line));
    }
    return lines;
}

// The body after a prefix written with a bullet or a hyphen.
std::optional<QString> bodyAfter(const QString &line, const QString &label)
{
    for (const QString &mark : {QStringLiteral("\u2022 "), QStringLiteral("- ")}) {
        const QString prefix = mark + label;
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return std::nullopt;
}

} // namespace

QString render(const QList<AssistantSuggestionItem> &suggestions, const QStringList &resolvedTexts,
               const QList<AssistantCoverageLine> &prepCoverage,
               const QList<AssistantCoverageLine> &promiseCoverage,
               const std::optional<QString> &themeType, const std::optional<QString> &promiseSide,
               const QString &objective, const std::optional<QString> &transcriptCursor)
{
    return shortLines(suggestions, resolvedTexts, prepCoverage, promiseCoverage, themeType,
                      promiseSide, objective, transcriptCursor)
        .join(QLatin1Char('\n'));
}

QString render(const QList<AssistantSuggestionItem> &suggestions, const QStringList &resolvedTexts,
               const QList<AssistantCoverageLine> &personalCoverage,
               const QList<AssistantCoverageLine> &sharedCoverage,
               const QList<AssistantCoverageLine> &promiseCoverage, bool usesSharedFallback,
               const std::optional<QString> &themeType, const std::optional<QString> &promiseSide,
               const QString &objective, const std::optional<QString> &transcriptCursor)
{
    QStringList lines =
        shortLines(suggestions, resolvedTexts, personalCoverage + sharedCoverage, promiseCoverage,
                   themeType, promiseSide, objective, transcriptCursor);
    for (const AssistantCoverageLine &entry : personalCoverage) {
        if (entry.covered)
            lines.append(bullet + QStringLiteral("Personal done: ") + oneLine(entry.line));
    }
    for (const AssistantCoverageLine &entry : sharedCoverage) {
        if (entry.covered)
            lines.append(bullet + QStringLiteral("Shared done: ") + oneLine(entry.line));
    }
    if (usesSharedFallback)
        lines.append(bullet + QStringLiteral("Prep fallback: shared"));
    return lines.join(QLatin1Char('\n'));
}

AssistantOpenItem splitAnchor(const QString &body)
{
    static const QRegularExpression integer =
        AssistantUnicode::pattern(QStringLiteral("^[+-]?\\d+\\z"));
    const qsizetype at = body.lastIndexOf(anchorSeparator);
    if (at < 0)
        return {body, std::nullopt, std::nullopt};
    const QString anchor = body.mid(at + anchorSeparator.size());
    qsizetype from = 0;
    while (from < anchor.size() && ModelText::isHorizontalSpace(anchor.at(from)))
        ++from;
    qsizetype blank = from;
    while (blank < anchor.size() && !ModelText::isHorizontalSpace(anchor.at(blank)))
        ++blank;
    const QString first = anchor.mid(from, blank - from);
    const std::optional<QString> rest =
        blank < anchor.size() ? std::optional<QString>(anchor.mid(blank + 1)) : std::nullopt;
    const QStringList pieces = first.split(QLatin1Char(':'));
    if (pieces.size() != 2 || pieces.at(0).isEmpty() || pieces.at(1).isEmpty() ||
        !integer.match(pieces.at(0)).hasMatch() || !integer.match(pieces.at(1)).hasMatch() ||
        pieces.at(1).size() != 2)
        return {body, std::nullopt, std::nullopt};
    bool okMinutes = false;
    bool okSeconds = false;
    const qint64 minutes = pieces.at(0).toLongLong(&okMinutes);
    const qint64 seconds = pieces.at(1).toLongLong(&okSeconds);
    // A time past a 64-bit count of seconds cannot be a recording position: the text stays whole.
    qint64 total = 0;
    if (!okMinutes || !okSeconds || qMulOverflow(minutes, qint64(60), &total) ||
        qAddOverflow(total, seconds, &total))
        return {body, std::nullopt, std::nullopt};
    return {body.left(at), rest, double(total)};
}

ParsedStatus parse(const QString &notes)
{
    ParsedStatus status;
    for (const QString &line : newestReportLines(notes.split(QLatin1Char('\n')))) {
        if (const auto body = bodyAfter(line, QStringLiteral("Open: "))) {
            status.openItems.append(splitAnchor(*body));
        } else if (const auto body = bodyAfter(line, QStringLiteral("Done: "))) {
            status.resolvedTexts.append(*body);
        } else if (const auto body = bodyAfter(line, QStringLiteral("Promise open: "))) {
            status.openPromises.append(*body);
        } else if (const auto body = bodyAfter(line, QStringLiteral("Cursor: "))) {
            const QString cursor = trimHorizontal(*body);
            if (isDecimalDigits(cursor))
                status.transcriptCursor = cursor;
        } else if (const auto body = bodyAfter(line, QStringLiteral("Personal done: "))) {
            status.coveredPersonalLines.append(*body);
        } else if (const auto body = bodyAfter(line, QStringLiteral("Shared done: "))) {
            status.coveredSharedLines.append(*body);
        } else if (line == QStringLiteral("\u2022 Prep fallback: shared") ||
                   line == QLatin1String("- Prep fallback: shared")) {
            status.usesSharedFallback = true;
        } else if (const auto body = bodyAfter(line, QStringLiteral("Theme: "))) {
            const QStringList pieces = body->split(QStringLiteral(" \u00D7 "));
            if (pieces.size() == 2) {
                status.themeType = pieces.at(0);
                status.themeSide = pieces.at(1) == QLatin1String("facilitator")
                                       ? QStringLiteral("host")
                                       : pieces.at(1);
            }
        }
    }
    return status;
}

std::optional<QString> section(const QString &notes)
{
    const QStringList lines = notes.split(QLatin1Char('\n'));
    const qsizetype start = sectionStart(lines);
    if (start < 0)
        return std::nullopt;
    return lines.mid(start).join(QLatin1Char('\n'));
}

QString strippingSection(const QString &notes)
{
    return withoutTrailingBlankLines(userLines(notes.split(QLatin1Char('\n'))))
        .join(QLatin1Char('\n'));
}

QString editableUserText(const QString &notes)
{
    const QStringList lines = notes.split(QLatin1Char('\n'));
    const qsizetype start = sectionStart(lines);
    if (start < 0)
        return notes;
    QString text = lines.mid(0, start).join(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString replacingUserText(const QString &storedNotes, const QString &editedText)
{
    const auto s = section(storedNotes);
    if (!s)
        return editedText;
    if (editedText.isEmpty())
        return *s;
    return editedText + QStringLiteral("\n\n") + *s;
}

QString splice(const QString &notes, const QString &report)
{
    const QStringList user = withoutTrailingBlankLines(userLines(notes.split(QLatin1Char('\n'))));
    if (user.isEmpty())
        return report;
    return user.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + report;
}

std::optional<AssistantStatusDisplay> display(const QString &notes)
{
    static const QRegularExpression marker =
        AssistantUnicode::pattern(QStringLiteral("^[\u2022-]\\s*"));
    static const QRegularExpression checks = AssistantUnicode::pattern(
        QStringLiteral("^\\d+ checks(?: \\([^)]+\\))?(?:, \\d+ failed)?$"));
    const QStringList lines = notes.split(QLatin1Char('\n'));
    if (sectionStart(lines) < 0)
        return std::nullopt;
    AssistantStatusDisplay result{QStringLiteral("Assistant"), {}};
    for (const QString &line : newestReportLines(lines)) {
        const QString row = AssistantUnicode::replaceAll(line, marker, QString());
        if (row.startsWith(QLatin1String("Cursor: ")) || checks.match(row).hasMatch())
            continue;
        result.rows.append(row);
    }
    return result;
}

} // namespace AssistantStatusReport
