/*
 * Holds the lists shown beside a meeting (action items, speakers, team members, suggestions,
 * findings and topic hits) and signals when they are replaced. Setters store the new value before
 * they emit, so a handler reads the new list. Long lists are handed to a worker to be freed, which
 * keeps the window responsive. Action items read from the service pass a ticket check and a filter
 * by meeting before they reach the setter.
 */
#include "MeetingDetail/MeetingDetailLists.h"

#include "MivraModelText/ModelText.h"
#include "Models/WorkedApart.h"

using namespace Qt::StringLiterals;

namespace {

// Replaces a list, freeing a long former one on a worker thread.
template <typename List> void replace(List &held, List next)
{
    // The new list is in place before the old one is let go. A former list shorter than the
    // threshold is freed right here on return.
    List before = std::exchange(held, std::move(next));
    if (before.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(before));
}

} // namespace

// Matches the label exactly and skips suggestions with any status but pending; the result is empty
// when none fit.
QList<SpeakerSuggestion> MeetingDetailLists::pendingSuggestions(const QString &code) const
{
    QList<SpeakerSuggestion> out;
    for (const SpeakerSuggestion &s : m_suggestions)
        if (s.label == code && s.status == u"pending"_s)
            out.append(s);
    return out;
}

// A flooded meeting's items, members, suggestions and findings take the window long to free.
MeetingDetailLists::~MeetingDetailLists()
{
    WorkedApart::letGo(std::move(m_actionItems), std::move(m_speakers), std::move(m_teamMembers),
                       std::move(m_suggestions), std::move(m_findings), std::move(m_topicHits));
}

// All lists are emptied before the first signal, so a handler that reads several of them finds no
// leftovers from the former meeting. `m_itemsShown` is kept, so tickets must go on rising across a
// clear.
void MeetingDetailLists::clear()
{
    WorkedApart::empty(m_actionItems, m_speakers, m_teamMembers, m_suggestions, m_findings,
                       m_topicHits);
    m_analyticsAvailable.reset();
    emit actionItemsChanged();
    emit speakersChanged();
    emit teamMembersChanged();
    emit speakerSuggestionsChanged();
    emit assistantFindingsChanged();
    emit topicHitsChanged();
}

// Does not touch the ticket: a list set directly is still replaced by the next answer with a newer
// ticket.
void MeetingDetailLists::setActionItems(QList<ActionItem> items)
{
    replace(m_actionItems, std::move(items));
    emit actionItemsChanged();
}

bool MeetingDetailLists::publishActionItems(quint64 ticket, const QList<ActionItem> &all,
                                            const QString &reviewId)
{
    // Answers may arrive out of order. After ticket 5 is shown, 4 and a second 5 are refused and 6
    // is taken; a refused answer changes nothing and emits nothing.
    if (ticket <= m_itemsShown)
        return false;
    m_itemsShown = ticket;
    setActionItems(ofMeeting(all, reviewId));
    return true;
}

// Unlike `adoptSpeakerStats`, this takes an empty list as it is and so clears the speakers.
void MeetingDetailLists::setSpeakers(QList<SpeakerStat> speakers,
                                     std::optional<bool> analyticsAvailable)
{
    m_speakers = shownSpeakers(std::move(speakers));
    m_analyticsAvailable = analyticsAvailable;
    emit speakersChanged();
}

// Works on its own copy, so the caller's list keeps its full length and texts. Both ways of
// setting speakers pass through here, which keeps the limits the same for each.
QList<SpeakerStat> MeetingDetailLists::shownSpeakers(QList<SpeakerStat> speakers)
{
    ModelText::shortenList(speakers, ReviewLimits::speakers);
    for (SpeakerStat &speaker : speakers) {
        ModelText::shorten(speaker.name, ReviewLimits::lineCharacters);
        ModelText::shorten(speaker.email, ReviewLimits::lineCharacters);
    }
    return speakers;
}

void MeetingDetailLists::adoptSpeakerStats(const QList<SpeakerStat> &stats,
                                           std::optional<bool> analyticsAvailable)
{
    if (stats.isEmpty() && !analyticsAvailable)
        return; // the document dropped its statistics, or has none yet
    // Reached with speakers, a known availability or both. An empty list with a known availability
    // changes only the availability and keeps the speakers held; speakers without one reset it to
    // unknown.
    m_analyticsAvailable = analyticsAvailable;
    if (!stats.isEmpty()) {
        m_speakers = shownSpeakers(stats);
        emit speakersChanged();
    }
}

void MeetingDetailLists::setTeamMembers(QList<TeamMemberUser> members)
{
    replace(m_teamMembers, std::move(members));
    emit teamMembersChanged();
}

void MeetingDetailLists::setSpeakerSuggestions(QList<SpeakerSuggestion> suggestions)
{
    replace(m_suggestions, std::move(suggestions));
    emit speakerSuggestionsChanged();
}

void MeetingDetailLists::setAssistantFindings(QList<AssistantFinding> findings)
{
    replace(m_findings, std::move(findings));
    emit assistantFindingsChanged();
}

void MeetingDetailLists::setTopicHits(TopicHits hits)
{
    // The hits are asked for again every few seconds and mostly come back as they were: the
    // insights are built again only when they changed.
    if (hits.team == m_topicHits.team && hits.personal == m_topicHits.personal)
        return;
    m_topicHits = std::move(hits);
    emit topicHitsChanged();
}

// Builds a fresh copy of the rows on each call, so a view has to read them again after
// `actionItemsChanged`.
QVariantList MeetingDetailLists::actionItemRows() const
{
    QVariantList out;
    for (const ActionItem &item : m_actionItems)
        out.append(QVariantMap{{u"id"_s, item.id},
                               {u"text"_s, item.text},
                               {u"status"_s, item.status},
                               {u"done"_s, isDone(item.status)},
                               {u"assignee"_s, item.assigneeText()}});
    return out;
}

// Accepts both spellings of the finished status. The comparison is exact and case-sensitive:
// "Completed" or an empty status counts as open.
bool MeetingDetailLists::isDone(const QString &status)
{
    return status == u"completed"_s || status == u"complete"_s;
}

QList<ActionItem> MeetingDetailLists::ofMeeting(const QList<ActionItem> &items,
                                                const QString &reviewId)
{
    QList<ActionItem> out;
    for (const ActionItem &item : items) {
        // The item's own meeting id, or failing that its meeting reference's.
        const std::optional<QString> meeting =
            item.reviewId ? item.reviewId : (item.review ? item.review->id : std::nullopt);
        // An item with its own id "a" and a reference to "b" belongs to "a" only. An item with
        // neither id is dropped, and the order of the rest is kept.
        if (meeting && *meeting == reviewId)
            out.append(item);
    }
    return out;
}
