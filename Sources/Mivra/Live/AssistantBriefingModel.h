#pragma once

// The call's background and start-up briefing. The background is what the brain gets beside the
// call: the workspace's open action items and the ready meetings of the last 30 days that relate
// to this one (all of them at the widest reach), the topics the user is responsible for, and the
// open items of earlier meetings the notes do not cover yet (carry-overs). The briefing is what
// the assistant understood of the meeting, the user's talking points and the shared agenda: the
// notes themselves until the service answers, then the service's reading of them. The user ticks
// a briefing line off here. Main thread only.

#include "Live/AssistantCall.h"
#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantMemory.h"
#include "MivraAssistant/AssistantPrepContext.h"

#include <QCoro/QCoroTask>
#include <QObject>

class AssistantFeedModel;
class AssistantStatusNotes;
class AssistantTuning;

class AssistantBriefingModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString summary READ summary NOTIFY briefingChanged)
    Q_PROPERTY(bool personalPrepAvailable READ personalPrepAvailable NOTIFY briefingChanged)
    Q_PROPERTY(bool usesSharedFallback READ usesSharedFallback NOTIFY briefingChanged)
public:
    AssistantBriefingModel(const AssistantCall &call, const AssistantTuning &tuning,
                           AssistantFeedModel &feed, AssistantStatusNotes &notes,
                           QObject *parent = nullptr);

    // A new session: no background, no briefing.
    void reset();

    // Rebuilds the background, then refreshes the briefing. A failed request counts as nothing of
    // its kind; the two requests run together; a rebuild that a newer one (or a new session)
    // overtook applies nothing.
    QCoro::Task<> rebuildContextBrief();
    const QString &contextBrief() const { return m_contextBrief; }
    const QStringList &responsibilityTopics() const { return m_responsibilityTopics; }
    const QList<AssistantActionItemCandidate> &openActionItems() const { return m_openItems; }
    const QList<AssistantCarryover> &carryovers() const { return m_carryovers; }

    const QString &summary() const { return m_summary; }
    // The user's talking points, the prepared personal points and the shared agenda.
    const QList<AssistantTalkingPoint> &talkingPoints() const { return m_talkingPoints; }
    const QList<AssistantPreparedItem> &personalTalkingPoints() const
    {
        return m_personalTalkingPoints;
    }
    const QList<AssistantPreparedItem> &sharedAgendaItems() const { return m_sharedAgendaItems; }
    bool personalPrepAvailable() const { return m_personalPrepAvailable; }
    bool usesSharedFallback() const { return m_usesSharedFallback; }

    // The user ticked or unticked a briefing line; the status section records it at once.
    void setPrepLineCovered(AssistantPrepScope scope, const QString &line, bool covered);

Q_SIGNALS:
    void briefingChanged();
    void carryoversChanged();
    // A briefing request ended (applied or not), for tests.
    void briefingRefreshed();

private:
    QCoro::Task<> refreshStartupBriefing(QString teamId);
    QList<AssistantPreparedItem> deterministicItems(const AssistantPrepContext &context) const;
    static QList<AssistantPreparedItem> sharedItems(const AssistantPrepContext &context);
    static QList<AssistantPreparedItem> preparedItems(const QList<AssistantBriefingItem> &items,
                                                      AssistantPrepScope expectedScope);
    void setTalkingPointsFrom(const QList<AssistantPreparedItem> &items);
    AssistantPrepPriority priority() const;

    const AssistantCall &m_call;
    const AssistantTuning &m_tuning;
    AssistantFeedModel &m_feed;
    AssistantStatusNotes &m_notes;
    quint64 m_generation = 0; // the newest rebuild of the background
    QString m_contextBrief;
    QStringList m_responsibilityTopics;
    QList<AssistantActionItemCandidate> m_openItems;
    QList<AssistantCarryover> m_carryovers;
    QString m_signature;
    QString m_summary;
    QList<AssistantTalkingPoint> m_talkingPoints;
    QList<AssistantPreparedItem> m_personalTalkingPoints;
    QList<AssistantPreparedItem> m_sharedAgendaItems;
    bool m_personalPrepAvailable = true;
    bool m_usesSharedFallback = false;
};
