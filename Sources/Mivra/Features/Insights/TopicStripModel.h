#pragma once

// One topic-tracker strip: the meeting's hits of one family (the workspace's trackers or the
// user's own) as one chip per tracker, and the tracker being stepped through. A tap on a chip
// goes to its first match, each further tap on the same chip to the next one (wrapping), and asks
// the page to seek to a match that has a start. The active tracker and the cursor survive the
// detail's refreshes of the hits; the current match is hidden while the tracker is gone or has
// fewer matches than the cursor, and the next tap on it goes on from the cursor.

#include "InsightsRowTypes.h"
#include "InsightsRules.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "Models/RowList.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Whose topic trackers a strip shows (a namespace of its own, so the values never shadow a
// model's in QML: TopicFamily.Personal): the workspace's or the user's.
namespace TopicFamily {
Q_NAMESPACE
QML_ELEMENT
enum Value { Team, Personal };
Q_ENUM_NS(Value)
} // namespace TopicFamily

class TopicStripModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    Q_PROPERTY(TopicFamily::Value family READ family WRITE setFamily NOTIFY familyChanged)
    // {trackerId, label, active}
    Q_PROPERTY(TypedListModel *chips READ chips CONSTANT)
    Q_PROPERTY(QString activeTrackerId READ activeTrackerIdText NOTIFY stateChanged)
    Q_PROPERTY(int cursor READ cursor NOTIFY stateChanged)
    Q_PROPERTY(bool matchShown READ matchShown NOTIFY stateChanged)
    // “quote” — speaker
    Q_PROPERTY(QString matchText READ matchText NOTIFY stateChanged)
    // The match's clock time; empty without a start.
    Q_PROPERTY(QString matchTime READ matchTime NOTIFY stateChanged)
public:
    explicit TopicStripModel(QObject *parent = nullptr);

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    TopicFamily::Value family() const { return m_family; }
    void setFamily(TopicFamily::Value family);
    RowList<TrackerChipRow> *chips() const { return m_chipRows; }
    const std::optional<QString> &activeTrackerId() const { return m_activeTrackerId; }
    QString activeTrackerIdText() const { return m_activeTrackerId.value_or(QString()); }
    int cursor() const { return m_cursor; }
    bool matchShown() const { return currentHit() != nullptr; }
    QString matchText() const;
    QString matchTime() const;

    // The hits shown (the family's, or those handed in by `setHits`).
    void setHits(QList<TopicHit> hits);

    Q_INVOKABLE void tap(const QString &trackerId);
    // The current match's time was clicked.
    Q_INVOKABLE void seekToMatch();

Q_SIGNALS:
    void detailChanged();
    void familyChanged();
    void stateChanged();
    void seekRequested(double seconds);

private:
    void readDetail();
    void publish();
    const TopicHit *currentHit() const;

    QPointer<MeetingDetailModel> m_detail;
    QMetaObject::Connection m_hitsConnection;
    TopicFamily::Value m_family = TopicFamily::Team;
    QList<InsightsRules::Chip> m_chips;
    RowList<TrackerChipRow> *m_chipRows;
    std::optional<QString> m_activeTrackerId;
    int m_cursor = 0;
};
