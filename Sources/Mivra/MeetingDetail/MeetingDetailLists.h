#pragma once

// The small lists of an opened meeting: its action items, the speakers' statistics, the
// workspace's members, the speaker suggestions, the assistant's findings and the topic hits.
// Each write notifies; the action items come from reads that overlap (toggles, refreshes, the
// load, the final poll) and only the newest read that answered is shown. The list edits the
// page's optimistic actions use (take out, put back where it was) live here too.

#include "API/APIClient.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <algorithm>
#include <optional>

class MeetingDetailLists : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MeetingDetailLists() override;

    const QList<ActionItem> &actionItems() const { return m_actionItems; }
    const QList<SpeakerStat> &speakers() const { return m_speakers; }
    std::optional<bool> speakerAnalyticsAvailable() const { return m_analyticsAvailable; }
    const QList<TeamMemberUser> &teamMembers() const { return m_teamMembers; }
    const QList<SpeakerSuggestion> &speakerSuggestions() const { return m_suggestions; }
    const QList<AssistantFinding> &assistantFindings() const { return m_findings; }
    const TopicHits &topicHits() const { return m_topicHits; }
    // The suggestions still pending for the transcript speaker `code`.
    QList<SpeakerSuggestion> pendingSuggestions(const QString &code) const;

    // Everything empty (another meeting or workspace).
    void clear();
    void setActionItems(QList<ActionItem> items);
    // Numbers a read of the action items as it is sent.
    quint64 sendItemRead() { return ++m_itemsSent; }
    // Shows the items of meeting `reviewId` among `all`, which the read numbered `ticket`
    // brought, unless a read sent later has been shown already; false when it was too late.
    bool publishActionItems(quint64 ticket, const QList<ActionItem> &all, const QString &reviewId);
    // The speakers are kept cut to what the page shows (`shownSpeakers`).
    void setSpeakers(QList<SpeakerStat> speakers, std::optional<bool> analyticsAvailable);
    // The document's statistics: an empty list keeps the speakers shown.
    void adoptSpeakerStats(const QList<SpeakerStat> &stats, std::optional<bool> analyticsAvailable);
    void setTeamMembers(QList<TeamMemberUser> members);
    void setSpeakerSuggestions(QList<SpeakerSuggestion> suggestions);
    void setAssistantFindings(QList<AssistantFinding> findings);
    void setTopicHits(TopicHits hits);

    // The action items as views read them: id, text, status, done, assignee.
    QVariantList actionItemRows() const;

    // The first `ReviewLimits::speakers` speakers, their names and addresses cut to a line's
    // characters: a meeting's talk-time cards and speaker names, never written back.
    static QList<SpeakerStat> shownSpeakers(QList<SpeakerStat> speakers);

    // Whether an action item is done: "completed", or "complete" as older answers say.
    static bool isDone(const QString &status);
    // The items that belong to meeting `reviewId` (by their meeting id or their meeting record).
    static QList<ActionItem> ofMeeting(const QList<ActionItem> &items, const QString &reviewId);

    // ---- List edits for optimistic actions
    // The list without the records whose `key` is `value`.
    template <typename Record>
    static QList<Record> without(const QList<Record> &records, QString Record::*key,
                                 const QString &value)
    {
        QList<Record> rest;
        for (const Record &record : records)
            if (record.*key != value)
                rest.append(record);
        return rest;
    }
    // The record with the id, or none.
    template <typename Record>
    static const Record *withId(const QList<Record> &records, const QString &id)
    {
        for (const Record &record : records)
            if (record.id == id)
                return &record;
        return nullptr;
    }
    // The position of the record with the id, or -1.
    template <typename Record>
    static qsizetype indexOfId(const QList<Record> &records, const QString &id)
    {
        for (qsizetype i = 0; i < records.size(); ++i)
            if (records.at(i).id == id)
                return i;
        return -1;
    }
    // `records` with `record` back at `at` (or at the end when the list has since shrunk): what
    // an optimistic removal the service refused restores.
    template <typename Record>
    static QList<Record> putBack(QList<Record> records, qsizetype at, const Record &record)
    {
        records.insert(std::clamp<qsizetype>(at, 0, records.size()), record);
        return records;
    }

Q_SIGNALS:
    void actionItemsChanged();
    void speakersChanged();
    void teamMembersChanged();
    void speakerSuggestionsChanged();
    void assistantFindingsChanged();
    void topicHitsChanged();

private:
    QList<ActionItem> m_actionItems;
    quint64 m_itemsSent = 0;
    quint64 m_itemsShown = 0; // the newest read shown
    QList<SpeakerStat> m_speakers;
    std::optional<bool> m_analyticsAvailable;
    QList<TeamMemberUser> m_teamMembers;
    QList<SpeakerSuggestion> m_suggestions;
    QList<AssistantFinding> m_findings;
    TopicHits m_topicHits;
};
