#pragma once

// The call's suggestion feed as its views see it: the cards in the feed's order with the unread
// count, the prep and promise lines with their covered marks, and the bubble that announces a new
// card for five seconds (`pulse` counts the announcements). The checks, the ask exchange and the
// preparation change it through the operations below; a change the status section records is
// `touched`. Main thread only.

#include "Live/AssistantCall.h"
#include "MivraAssistant/AssistantFeed.h"

#include <QObject>
#include <QTimer>

class AssistantFeedModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed)
    Q_PROPERTY(int pulse READ pulse NOTIFY changed)
    Q_PROPERTY(QString bubble READ bubble NOTIFY bubbleChanged)
public:
    AssistantFeedModel(const AssistantCall &call, QObject *parent = nullptr);

    // A new session's empty feed; it weighs texts by the sentence embedding's distance.
    void reset();
    // The session stopped: the bubble stays as it is.
    void stop() { m_bubbleTimer.stop(); }

    const AssistantFeed &feed() const { return m_feed; }
    const QList<AssistantSuggestionItem> &suggestions() const { return m_feed.suggestions(); }
    int unreadCount() const { return m_feed.unreadCount(); }
    int pulse() const { return m_pulse; }
    QString bubble() const { return m_bubble; }
    // The promises made in this call, the personal prep lines and the shared agenda's.
    const QList<AssistantCoverageLine> &promiseLines() const { return m_feed.commitmentLines(); }
    const QList<AssistantCoverageLine> &personalPrepLines() const
    {
        return m_feed.personalPrepLines();
    }
    const QList<AssistantCoverageLine> &sharedAgendaLines() const
    {
        return m_feed.sharedAgendaLines();
    }

    Q_INVOKABLE void markAllRead();
    // A bookmark card for that moment of the recording.
    Q_INVOKABLE void bookmark(double atSeconds);
    // Marks one card done (its text is remembered as resolved).
    Q_INVOKABLE void resolve(const QString &id);
    // Takes one card off the feed; an id the feed does not hold changes nothing.
    Q_INVOKABLE void dismiss(const QString &id);

    // The prep texts the lines are read from, and one line's covered mark.
    void setPrep(const QString &personal, const QString &shared);
    void setCovered(AssistantPrepScope scope, const QString &line, bool covered);
    // What an earlier session of the meeting left open.
    void restore(const QList<AssistantOpenItem> &openItems, const QStringList &resolvedTexts,
                 const QStringList &openPromises);
    // Promises left open for 15 minutes come back as cards.
    void resurfaceStaleCommitments();
    // A brain's answer: the accepted cards (announced), covered lines and new promises.
    QList<AssistantSuggestionItem> accept(const AssistantTickOutput &output,
                                          const QList<AssistantSourceSegment> &sources);
    // An answered question as a card.
    void addAnswer(const QString &question, const QString &answer, const QStringList &sources,
                   const std::optional<AssistantSourceSegment> &source);

Q_SIGNALS:
    void changed();
    void bubbleChanged();
    // The prep or promise lines' marks changed.
    void coverageChanged();
    // A change the status section records.
    void touched();

private:
    void announce(const QString &text);

    const AssistantCall &m_call;
    AssistantFeed m_feed;
    int m_pulse = 0;
    QString m_bubble;
    QTimer m_bubbleTimer;
};
