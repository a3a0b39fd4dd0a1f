#pragma once

// The live transcript as speaker groups, for the transcript list: consecutive lines of one
// speaker (by resolved display name) join one group up to 320 characters, provisional lines
// continuing the last finalized group when there is room. The finalized lines are grouped once
// (the grouping cache); each change regroups only the new lines and the provisional ones, and
// the rows are updated in place so the list keeps its place. A search keeps the groups holding
// it and highlights it. Main thread only.

#include "API/Models/LiveMeetingSnapshot.h"
#include "LiveFeeds/LiveTranscriptModel.h"
#include "ViewLogic/IncrementalGroupingCache.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class TranscriptGroupsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A transcript's groups come with the screen that shows them.")
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Finalized or provisional lines exist (the list shows rows, or the no-results state).
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY hasLinesChanged)
    Q_PROPERTY(bool hasFinalizedLines READ hasFinalizedLines NOTIFY hasLinesChanged)
public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1,
        SpeakerNameRole,
        InitialsRole,
        PictureUrlRole,
        SpeakerColorRole,
        ClockRole,
        TextRole,
        HighlightedTextRole,
        ProvisionalRole,
    };

    struct Group {
        QList<TranscriptSegment> segments;
        LiveSpeakerDisplay speaker;
        QString text() const;
        bool provisional() const;
        bool operator==(const Group &) const = default;
    };

    using DisplayForTime = std::function<LiveSpeakerDisplay(std::optional<double>)>;
    using DisplayForName = std::function<LiveSpeakerDisplay(const QString &)>;

    explicit TranscriptGroupsModel(QObject *parent = nullptr);

    void setSource(LiveTranscriptModel *source);
    LiveTranscriptModel *source() const { return m_source; }
    // Who speaks at a time (lines without a speaker code), and how a named speaker is drawn.
    void setSpeakerDisplays(DisplayForTime forTime, DisplayForName forName);

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    int count() const { return int(m_rows.size()); }
    bool hasLines() const;
    bool hasFinalizedLines() const;
    const QList<Group> &rows() const { return m_rows; }
    // Every group of the transcript, before the search.
    QList<Group> groups();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void searchQueryChanged();
    void countChanged();
    void hasLinesChanged();
    // New lines arrived while no search runs: the list goes to its end.
    void followRequested();

private:
    void rebuild();
    void linesChanged(bool interimsMoved);
    QString keyOf(const TranscriptSegment &line);
    LiveSpeakerDisplay displayOf(const TranscriptSegment &line);

    QPointer<LiveTranscriptModel> m_source;
    DisplayForTime m_forTime;
    DisplayForName m_forName;
    QString m_searchQuery;
    IncrementalGroupingCache<TranscriptSegment, QString, QString> m_cache;
    // How each speaker code is drawn, while one grouping runs: a long transcript has thousands of
    // lines of a few speakers, and working a display out (its initials and colour) is not cheap.
    QHash<QString, LiveSpeakerDisplay> m_displays;
    QList<Group> m_rows;
    bool m_hadLines = false;
    bool m_hadFinalizedLines = false;
    int m_seenSegments = 0;
};
