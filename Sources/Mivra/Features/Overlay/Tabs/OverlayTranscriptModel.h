#pragma once

// The overlay's transcript tab: the call's live transcript as speaker groups (grouped by the live
// views' groups model), filtered by the search field, where "@" words name speakers and the other
// words match regardless of case, accents and punctuation; the speaker chips offered while an "@"
// word is typed; the copy of the whole transcript; following the newest line; and the jumps to a
// moment that other parts of the overlay file in its state: the tab scrolls to the nearest line,
// flashes its group for 1.5 s and consumes the request by its id (a newer request stays).
// Main thread only.

#include "Features/Overlay/MeetingOverlayState.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"
#include "Transcript/TranscriptSearch.h"
#include "UI/LiveViews/TranscriptGroupsModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <optional>

class OverlayTranscriptModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's content owns its transcript tab.")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY queryChanged)
    // Finalized or provisional lines exist (rows, or the no-results text, rather than the empty
    // state).
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY linesChanged)
    Q_PROPERTY(int count READ count NOTIFY linesChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY botStatusChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY botStatusChanged)
    // "Joining", "Waiting room" or "In call" for a notetaker call; empty otherwise.
    Q_PROPERTY(QString botStatusTitle READ botStatusTitle NOTIFY botStatusChanged)
    // The speakers offered for the "@" word being typed (at most five names); the strip shows
    // while `mentionActive`.
    Q_PROPERTY(bool mentionActive READ mentionActive NOTIFY mentionChanged)
    Q_PROPERTY(QStringList mentionNames READ mentionNames NOTIFY mentionChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool following READ following NOTIFY followingChanged)
    Q_PROPERTY(QString flashedGroupId READ flashedGroupId NOTIFY flashChanged)
public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1,
        SpeakerNameRole,
        SpeakerColorRole,
        ClockRole,
        TextRole,
        // The text as escaped rich text with the search's matches marked.
        MarkedTextRole,
        ProvisionalRole,
        FlashedRole,
    };

    struct Timings {
        int flashMs = 1500;
        int copiedMs = 1200;
    };

    explicit OverlayTranscriptModel(QObject *parent = nullptr);
    ~OverlayTranscriptModel() override;

    // Tests shorten the times; a longer one keeps the real time.
    void setTimings(const Timings &timings)
    {
        m_timings = {std::min(timings.flashMs, Timings{}.flashMs),
                     std::min(timings.copiedMs, Timings{}.copiedMs)};
    }
    // The transcript shown (none for a detected call) and how its speakers are drawn.
    void setSource(LiveTranscriptModel *source);
    void setSpeakerDisplays(TranscriptGroupsModel::DisplayForTime forTime,
                            TranscriptGroupsModel::DisplayForName forName);
    void setBotStatus(std::optional<BotMeetingStatus> status);
    // The overlay's state, whose navigation requests this tab serves while it is selected.
    void setState(MeetingOverlayState *state);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searching() const { return !m_query.trimmed().isEmpty(); }
    bool hasLines() const { return m_groups->hasLines(); }
    int count() const { return int(m_rows.size()); }
    QString emptyTitle() const;
    QString emptyMessage() const;
    QString botStatusTitle() const;
    bool mentionActive() const;
    QStringList mentionNames() const;
    Q_INVOKABLE QColor speakerColor(const QString &name) const;
    bool copied() const { return m_copied; }
    bool following() const { return m_following; }
    QString flashedGroupId() const { return m_flashed; }

    // Every group of the transcript, whatever the search.
    QList<TranscriptGroupsModel::Group> allGroups() const { return m_groups->rows(); }

    Q_INVOKABLE void clearQuery() { setQuery(QString()); }
    // The tab came on show again: no search, following, nothing flashed.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void completeMention(const QString &speakerName);
    // One line per group ("mm:ss Name: text"), put on the clipboard; returns it.
    Q_INVOKABLE QString copyTranscript();
    // The text the copy builds, without touching the clipboard.
    QString transcriptText() const;
    // A row's clock: clears the search and focuses that group in the full transcript.
    Q_INVOKABLE void focusGroupFromClock(const QString &groupId);
    // The list's scroll geometry changed (offset from the top of its content, its height and
    // its content's height, margins included) or the user started or stopped dragging it; the
    // list follows while it is near its bottom.
    Q_INVOKABLE void updateFollow(double contentOffsetY, double viewportHeight,
                                  double contentHeight, bool userScrolling);
    // The row of a group in the current list, or -1.
    Q_INVOKABLE int rowOf(const QString &groupId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void queryChanged();
    void linesChanged();
    void botStatusChanged();
    void mentionChanged();
    void copiedChanged();
    void followingChanged();
    void flashChanged();
    // New lines while following and not searching: the list goes to its end.
    void followRequested();
    // The list centres this row (a jump or a clock).
    void focusRequested(int row);

private:
    void rebuild();
    void serveNavigation();
    void focus(const QString &groupId);
    void setFollowing(bool following);

    TranscriptGroupsModel *m_groups;
    QPointer<MeetingOverlayState> m_state;
    std::optional<BotMeetingStatus> m_botStatus;
    Timings m_timings;
    QString m_query;
    // The query parsed and its pattern compiled once, for every row's filter and marks.
    std::optional<TranscriptSearch> m_search;
    QList<TranscriptGroupsModel::Group> m_rows;
    // The query the rows' marks were last read for.
    QString m_marked;
    bool m_copied = false;
    bool m_following = true;
    bool m_userScrolling = false;
    bool m_nearBottom = true;
    QString m_flashed;
    QTimer m_flashTimer;
    QTimer m_copiedTimer;
    // The request being served: a newer one restarts, the older one is still consumed by its id.
    QString m_serving;
};
