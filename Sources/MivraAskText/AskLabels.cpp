/*
 * Turns tool names, dates and long service texts into short display lines. Tool names go through
 * one fixed table that holds a running and a done text for each; a name without an entry falls
 * back to other wording. Date texts are tried as a full date-time, then as a day, and written in
 * local time with a fixed English locale or in UTC. The cutting functions measure through
 * ModelText, and textCut adds a second bound in UTF-16 units. Nothing is kept between calls except
 * constants built on first use.
 */
#include "MivraAskText/AskLabels.h"

#include "MivraAskText/AskAnswerText.h"
#include "MivraModelText/ModelText.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace AskText {

namespace {

struct ToolTexts {
    QString running;
    QString done;
};

// Built once on first use and constant afterwards, so iterators from separate calls belong to the
// same hash and can be compared.
const QHash<QString, ToolTexts> &toolTable()
{
    static const QHash<QString, ToolTexts> table{
        {u"search_this_meeting"_s, {u"Searching this meeting\u2026"_s, u"Searched this meeting"_s}},
        {u"read_this_meeting"_s, {u"Reading the transcript\u2026"_s, u"Read the transcript"_s}},
        {u"search_meetings"_s, {u"Searching your meetings\u2026"_s, u"Searched your meetings"_s}},
        {u"list_meetings"_s, {u"Looking up meetings\u2026"_s, u"Looked up meetings"_s}},
        {u"get_meeting"_s, {u"Reading a meeting\u2026"_s, u"Read a meeting"_s}},
        {u"export_meeting"_s, {u"Reading a transcript\u2026"_s, u"Read a transcript"_s}},
        {u"get_meeting_insights"_s,
         {u"Reading the meeting insights\u2026"_s, u"Read the meeting insights"_s}},
        {u"list_topic_trackers"_s,
         {u"Checking topic trackers\u2026"_s, u"Checked topic trackers"_s}},
        {u"create_topic_tracker"_s,
         {u"Creating the topic tracker\u2026"_s, u"Created a topic tracker"_s}},
        {u"update_topic_tracker"_s,
         {u"Updating the topic tracker\u2026"_s, u"Updated a topic tracker"_s}},
        {u"delete_topic_tracker"_s,
         {u"Deleting the topic tracker\u2026"_s, u"Deleted a topic tracker"_s}},
        {u"get_calendar"_s, {u"Checking the calendar\u2026"_s, u"Checked the calendar"_s}},
        {u"research"_s, {u"Searching the web\u2026"_s, u"Searched the web"_s}},
        {u"check_action_items"_s, {u"Checking action items\u2026"_s, u"Checked action items"_s}},
        {u"list_action_items"_s, {u"Checking action items\u2026"_s, u"Checked action items"_s}},
        {u"create_action_item"_s,
         {u"Creating the action item\u2026"_s, u"Created an action item"_s}},
        {u"update_action_item"_s,
         {u"Updating the action item\u2026"_s, u"Updated an action item"_s}},
        {u"calculate"_s, {u"Calculating\u2026"_s, u"Calculated"_s}},
    };
    return table;
}

const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

std::optional<QString> toolStatusLabel(const QString &tool)
{
    const auto it = toolTable().constFind(tool);
    if (it == toolTable().cend())
        return std::nullopt;
    return it->running;
}

QString toolDoneLabel(const QString &tool)
{
    const auto it = toolTable().constFind(tool);
    // `replace` edits in place, hence the copy: "foo_bar" gives "foo bar".
    if (it == toolTable().cend())
        return QString(tool).replace(u'_', u' ');
    return it->done;
}

QString timelineLine(const QStringList &steps, const QString &status)
{
    // Only the last step is looked up. If its name is unknown, an earlier known step is not used
    // and the status comes next.
    if (!steps.isEmpty())
        if (const std::optional<QString> running = toolStatusLabel(steps.last()))
            return *running;
    if (!status.isEmpty())
        return status;
    return steps.isEmpty() ? u"Thinking\u2026"_s : u"Looking it up\u2026"_s;
}

QString doneLine(const QStringList &steps)
{
    // Order and repeats are kept, so two "research" steps give "Searched the web" twice; no steps
    // give an empty string.
    QStringList done;
    for (const QString &step : steps)
        done.push_back(toolDoneLabel(step));
    return done.join(u" \u00B7 "_s);
}

std::optional<QDateTime> parseISODate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The two internet forms: "…T10:00:00.123Z" and "…T10:00:00Z" (or an offset).
    static const QRegularExpression internet(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})\\z"_s);
    // The pattern checks the shape and `fromString` the ranges. "2024-03-05T25:00:00Z" fits the
    // shape but is no valid time, so it falls through and yields its day, March 5.
    if (internet.match(text).hasMatch()) {
        const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (parsed.isValid())
            return parsed;
    }
    const QDate day = QDate::fromString(ModelText::firstCharacters(text, 10), u"yyyy-MM-dd"_s);
    // `startOfDay` gives the day's first existing local moment, which is later than 00:00 where a
    // clock change skips midnight.
    if (day.isValid())
        return day.startOfDay();
    return std::nullopt;
}

QString shortDay(const QDateTime &when)
{
    return english().toString(when.toLocalTime(), u"MMM d"_s);
}

QString shortDayTime(const QDateTime &when)
{
    return english().toString(when.toLocalTime(), u"MMM d, HH:mm"_s);
}

QString isoWithFraction(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QString isoPlain(const QDateTime &when)
{
    QDateTime utc = when.toUTC();
    const QTime t = utc.time();
    // Milliseconds are dropped, not rounded: 10:00:00.999 is written as 10:00:00.
    utc.setTime(QTime(t.hour(), t.minute(), t.second()));
    return utc.toString(Qt::ISODate);
}

QString shortened(const QString &text, int limit)
{
    if (ModelText::characterCount(text) <= limit)
        return text;
    // One character is reserved for the "…". With limit 8, "weekly planning" keeps "weekly " (7),
    // which is trimmed and becomes "weekly…".
    return ModelText::trimSpacesAndTabs(ModelText::firstCharacters(text, limit - 1)) + u"\u2026"_s;
}

QString lineCut(const QString &text, qsizetype characters)
{
    // The line is picked before cutting, so blank lines ahead of it use up none of the allowance.
    return textCut(ModelText::firstFilledLine(text).toString(), characters);
}

QString textCut(const QString &text, qsizetype characters)
{
    QString cut = ModelText::truncated(text, characters);
    const qsizetype units = 4 * characters;
    // Reserves one unit for the "…": 10 characters allow 40 units, so a longer text is cut at 39
    // or before.
    if (cut.size() > units)
        cut = cut.left(ModelText::unitCut(cut, units - 1)) + QChar(0x2026);
    return cut;
}

} // namespace AskText
