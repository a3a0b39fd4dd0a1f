#include "App/MeetingInviteRules.h"

#include "MivraModelText/ModelText.h"

#include <QUrl>

namespace MeetingInviteRules {

namespace {
constexpr qint64 kWindowSeconds = 900;
constexpr qint64 kAssumedLengthSeconds = 7200;

bool isWordCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString trimSlashes(QString text)
{
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}
} // namespace

QString normalizedMeetingURL(const QString &link)
{
    const QUrl url(link);
    if (url.isValid() && !url.host().isEmpty())
        return trimSlashes(url.host().toLower() + url.path().toLower());
    return trimSlashes(link.toLower());
}

bool eventMatches(const CalendarEvent &event, DetectedMeeting::Platform platform)
{
    QStringList parts;
    for (const std::optional<QString> &part :
         {event.meetingPlatform, event.conferenceSolution, event.hangoutLink}) {
        if (part)
            parts << *part;
    }
    const QString text = parts.join(u' ').toLower();
    switch (platform) {
    case DetectedMeeting::Platform::googleMeet:
        return text.contains(QLatin1String("google")) ||
               text.contains(QLatin1String("meet.google.com"));
    case DetectedMeeting::Platform::teams:
        return text.contains(QLatin1String("microsoft")) || text.contains(QLatin1String("teams"));
    case DetectedMeeting::Platform::zoom:
        return text.contains(QLatin1String("zoom"));
    case DetectedMeeting::Platform::slack:
        return text.contains(QLatin1String("slack"));
    }
    return false;
}

QSet<QString> significantWords(const QString &text)
{
    // Words are runs of characters (grapheme clusters) whose first code point is a letter, a mark
    // or a digit; their length is counted in characters.
    const QString lower = text.toLower();
    QSet<QString> words;
    qsizetype wordStart = -1;
    qsizetype characters = 0;
    const auto flush = [&](qsizetype end) {
        if (wordStart >= 0 && characters >= 3)
            words.insert(lower.sliced(wordStart, end - wordStart));
        wordStart = -1;
        characters = 0;
    };
    const QList<qsizetype> bounds = ModelText::characterBoundaries(lower);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const qsizetype start = bounds[i];
        const qsizetype end = bounds[i + 1];
        char32_t first = lower.at(start).unicode();
        if (QChar::isHighSurrogate(first) && start + 1 < end)
            first = QChar::surrogateToUcs4(lower.at(start), lower.at(start + 1));
        if (isWordCharacter(first)) {
            if (wordStart < 0)
                wordStart = start;
            ++characters;
        } else {
            flush(start);
        }
    }
    flush(lower.size());
    return words;
}

std::optional<CalendarEvent> matchingCalendarEvent(const DetectedMeeting &meeting,
                                                   const QList<CalendarEvent> &events,
                                                   const QDateTime &now)
{
    QList<CalendarEvent> candidates;
    for (const CalendarEvent &event : events) {
        if (!event.hangoutLink || !event.start)
            continue;
        const QDateTime start = event.start->date();
        const QDateTime end = event.end ? event.end->date() : start.addSecs(kAssumedLengthSeconds);
        if (start <= now.addSecs(kWindowSeconds) && end >= now.addSecs(-kWindowSeconds))
            candidates.append(event);
    }
    if (meeting.callUrl) {
        const QString wanted = normalizedMeetingURL(*meeting.callUrl);
        for (const CalendarEvent &event : candidates) {
            if (normalizedMeetingURL(*event.hangoutLink) == wanted)
                return event;
        }
        return std::nullopt;
    }
    QList<CalendarEvent> samePlatform;
    for (const CalendarEvent &event : candidates) {
        if (eventMatches(event, meeting.platform))
            samePlatform.append(event);
    }
    if (samePlatform.size() == 1)
        return samePlatform.first();
    const QSet<QString> titleWords = significantWords(meeting.windowTitle);
    std::optional<CalendarEvent> best;
    qsizetype bestScore = 0;
    for (const CalendarEvent &event : samePlatform) {
        const qsizetype score =
            significantWords(event.title.value_or(QString())).intersect(titleWords).size();
        if (!best || score > bestScore) {
            best = event;
            bestScore = score;
        }
    }
    return bestScore > 0 ? best : std::nullopt;
}

} // namespace MeetingInviteRules
