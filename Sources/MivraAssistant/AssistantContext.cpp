/*
 * Narrows past summaries and action items to those the chosen context level admits, and writes the
 * brief from such lists. Both selections rank by the same notion of closeness: an equal meeting
 * link key first of all, then people in common. Link keys are compared as plain strings, so both
 * sides need the form that normalizedMeetingLink gives. The functions keep no state and work on
 * copies, so the caller's lists are not reordered.
 */
#include "MivraAssistant/AssistantContext.h"

#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantUnicode.h"
#include "MivraMeetingLinks/GoogleMeetLink.h"
#include "MivraModelText/ModelText.h"

#include <QSet>
#include <QUrl>

#include <algorithm>

namespace AssistantContext {

namespace {

template <typename T> void sortNewestFirst(QList<T> &list)
{
    // Records without a date go last. Two undated ones compare as equal, which keeps the ordering
    // valid for the sort and leaves them in their incoming order.
    std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) {
        if (!a.callAt)
            return false;
        if (!b.callAt)
            return true;
        return *a.callAt > *b.callAt;
    });
}

bool sharesAttendee(const QStringList &names, const AssistantMeetingDescriptor &meeting)
{
    QSet<QString> attendees;
    for (const QString &name : meeting.attendeeNames)
        attendees.insert(AssistantText::normalized(name));
    for (const QString &name : names) {
        if (attendees.contains(AssistantText::normalized(name)))
            return true;
    }
    return false;
}

// One match is enough: the link key, the assignee's or owner's name among the attendees, or either
// one's e-mail address, compared without regard to case. A missing field matches nothing.
bool isRelated(const AssistantActionItemCandidate &item, const AssistantMeetingDescriptor &meeting)
{
    if (item.meetingLinkKey && meeting.meetingLinkKey &&
        *item.meetingLinkKey == *meeting.meetingLinkKey)
        return true;
    QStringList names;
    if (item.assigneeName)
        names.append(*item.assigneeName);
    if (item.ownerName)
        names.append(*item.ownerName);
    if (sharesAttendee(names, meeting))
        return true;
    QSet<QString> emails;
    for (const QString &email : meeting.attendeeEmails)
        emails.insert(email.toLower());
    for (const auto *email : {&item.assigneeEmail, &item.ownerEmail}) {
        if (*email && emails.contains((*email)->toLower()))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> normalizedMeetingLink(const std::optional<QString> &url)
{
    if (!url || url->isEmpty())
        return std::nullopt;
    if (const auto identity = GoogleMeetLink::normalizedIdentity(*url))
        return identity;
    // A Google Meet address without a room identity gives none here. Falling through would turn it
    // into a generic host and path key that unrelated meetings could share.
    if (GoogleMeetLink::usesGoogleMeetHost(*url))
        return std::nullopt;
    QString text = *url;
    // Without a scheme QUrl would read the host as part of the path, and the host check below
    // would reject the link.
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString host = parsed.host(QUrl::FullyDecoded);
    if (host.isEmpty() || !host.contains(QLatin1Char('.')))
        return std::nullopt;
    QString path = parsed.path(QUrl::FullyDecoded);
    // Trailing slashes and letter case do not tell links apart: the path "/Room/" becomes "/room".
    // The query and fragment are left out of the key.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return host.toLower() + path.toLower();
}

QList<AssistantSummaryCandidate> selectSummaries(const QList<AssistantSummaryCandidate> &candidates,
                                                 const AssistantMeetingDescriptor &meeting,
                                                 AssistantContextLevel level, const QDateTime &now)
{
    if (level == AssistantContextLevel::ThisMeeting)
        return {};
    // 2592000 seconds are 30 days of 86400 seconds. A call exactly at the cutoff still counts; an
    // undated one is dropped below.
    const QDateTime cutoff = now.addSecs(-2592000);
    QList<AssistantSummaryCandidate> recent;
    for (const AssistantSummaryCandidate &candidate : candidates) {
        // The current meeting must not serve as its own background.
        if (meeting.uriId && candidate.uriId == *meeting.uriId)
            continue;
        if (candidate.callAt && *candidate.callAt >= cutoff)
            recent.append(candidate);
    }
    sortNewestFirst(recent);
    QList<AssistantSummaryCandidate> linked;
    QSet<QString> linkedIds;
    // Both keys are optional and two empty optionals compare equal, so without this check every
    // candidate lacking a link would count as linked.
    if (meeting.meetingLinkKey) {
        for (const AssistantSummaryCandidate &candidate : recent) {
            if (candidate.meetingLinkKey == meeting.meetingLinkKey) {
                linked.append(candidate);
                linkedIds.insert(candidate.uriId);
            }
        }
    }
    QList<AssistantSummaryCandidate> sharing;
    for (const AssistantSummaryCandidate &candidate : recent) {
        if (!linkedIds.contains(candidate.uriId) &&
            sharesAttendee(candidate.attendeeNames, meeting))
            sharing.append(candidate);
    }
    const int cap = level == AssistantContextLevel::Related ? 3 : 10;
    // Linked meetings take the places first and those sharing an attendee fill the rest: with a
    // cap of 3, two linked and four sharing give two and one. The first cut keeps the remainder
    // from going negative, which mid would read as "up to the end".
    QList<AssistantSummaryCandidate> result = linked.mid(0, cap);
    result += sharing.mid(0, cap - result.size());
    // The places are settled by now, so both groups can be merged by date.
    sortNewestFirst(result);
    // Other recent meetings only fill places left over and stay behind the related ones, even when
    // they are newer. Four related meetings leave room for six others.
    if (level == AssistantContextLevel::Everything) {
        QSet<QString> chosen;
        for (const AssistantSummaryCandidate &candidate : result)
            chosen.insert(candidate.uriId);
        for (const AssistantSummaryCandidate &candidate : recent) {
            if (!chosen.contains(candidate.uriId))
                result.append(candidate);
        }
        result = result.mid(0, cap);
    }
    return result;
}

QList<AssistantActionItemCandidate>
selectActionItems(const QList<AssistantActionItemCandidate> &candidates,
                  const AssistantMeetingDescriptor &meeting, AssistantContextLevel level,
                  const QDateTime &)
{
    if (level == AssistantContextLevel::ThisMeeting)
        return {};
    // No age limit applies to action items: old and undated ones stay in, the undated at the end.
    QList<AssistantActionItemCandidate> sorted = candidates;
    sortNewestFirst(sorted);
    QList<AssistantActionItemCandidate> related;
    QList<AssistantActionItemCandidate> others;
    for (const AssistantActionItemCandidate &candidate : sorted)
        (isRelated(candidate, meeting) ? related : others).append(candidate);
    if (level == AssistantContextLevel::Related)
        return related;
    QSet<QString> relatedTexts;
    for (const AssistantActionItemCandidate &candidate : related)
        relatedTexts.insert(AssistantText::normalized(candidate.text));
    QList<AssistantActionItemCandidate> result = related;
    for (const AssistantActionItemCandidate &candidate : others) {
        // An unrelated item is dropped when a related one has the same normalized text. Repeats
        // within either group are kept.
        if (!relatedTexts.contains(AssistantText::normalized(candidate.text)))
            result.append(candidate);
    }
    return result;
}

QString buildBrief(const QList<AssistantActionItemCandidate> &actionItems,
                   const QList<AssistantSummaryCandidate> &summaries)
{
    QStringList lines;
    for (const AssistantActionItemCandidate &item : actionItems) {
        QString line = QStringLiteral("\u2022 ");
        if (item.meetingTitle && !item.meetingTitle->isEmpty())
            line += QLatin1Char('[') + *item.meetingTitle + QStringLiteral("] ");
        line += item.text;
        const std::optional<QString> person =
            item.assigneeName ? item.assigneeName : item.ownerName;
        if (person && !person->isEmpty())
            line += QStringLiteral(" (") + *person + QLatin1Char(')');
        lines.append(line);
    }
    for (const AssistantSummaryCandidate &summary : summaries) {
        if (summary.overviewLines.isEmpty())
            continue;
        QString line =
            QStringLiteral("\u2014 ") + summary.title.value_or(QStringLiteral("Untitled"));
        if (summary.callAt) {
            // The date is taken in local time, as a call near midnight UTC may fall on another day
            // for the user.
            const QDate date = summary.callAt->toLocalTime().date();
            line += QStringLiteral(" (%1/%2)").arg(date.month()).arg(date.day());
        }
        line += QStringLiteral(": ") + summary.overviewLines.join(QLatin1Char(' '));
        lines.append(line);
    }
    QString brief;
    for (const QString &line : lines) {
        const QString next = brief.isEmpty() ? line : brief + QLatin1Char('\n') + line;
        // The limit counts the line breaks too. The first line that does not fit ends the brief,
        // so no line is cut and no shorter one behind it is tried; summaries get only what the
        // action items leave.
        if (ModelText::characterCount(next) > 800)
            break;
        brief = next;
    }
    return brief;
}

bool isDone(const QString &status)
{
    return status == QLatin1String("completed") || status == QLatin1String("complete");
}

// A status outside the known words counts as open. The comparison is case-sensitive.
bool isOpen(const QString &status)
{
    return !isDone(status) && status != QLatin1String("dismissed");
}

} // namespace AssistantContext
