/*
 * Groups topic hits into one chip per tracker and moves a cursor through the active tracker's
 * matches. The hits come from the detail or straight through setHits, and both ways end in
 * publish(), which rebuilds the rows from m_chips, the active id and the cursor. The match getters
 * work the current hit out afresh on each read, so new hits need no separate update of it.
 */
#include "TopicStripModel.h"

#include "Transcript/MeetingTime.h"

using namespace Qt::StringLiterals;

TopicStripModel::TopicStripModel(QObject *parent)
    : QObject(parent), m_chipRows(new RowList<TrackerChipRow>(this))
{
}

void TopicStripModel::setDetail(MeetingDetailModel *detail)
{
    if (detail == m_detail)
        return;
    disconnect(m_hitsConnection);
    m_detail = detail;
    if (detail)
        m_hitsConnection = connect(detail, &MeetingDetailModel::topicHitsChanged, this,
                                   &TopicStripModel::readDetail);
    readDetail();
    emit detailChanged();
}

void TopicStripModel::setFamily(TopicFamily::Value family)
{
    if (family == m_family)
        return;
    m_family = family;
    readDetail();
    emit familyChanged();
}

void TopicStripModel::readDetail()
{
    if (!m_detail) {
        setHits({});
        return;
    }
    const TopicHits &hits = m_detail->topicHits();
    setHits(m_family == TopicFamily::Personal ? hits.personal : hits.team);
}

void TopicStripModel::setHits(QList<TopicHit> hits)
{
    m_chips = InsightsRules::chips(hits);
    publish();
}

void TopicStripModel::tap(const QString &trackerId)
{
    for (const InsightsRules::Chip &chip : std::as_const(m_chips)) {
        if (chip.id != trackerId)
            continue;
        // The new cursor depends on which tracker was active before this tap, so it is worked out
        // before the id below is replaced; the other way round, a first tap would look like a
        // repeated one.
        m_cursor = InsightsRules::tappedCursor(m_activeTrackerId, m_cursor, chip);
        m_activeTrackerId = chip.id;
        publish();
        if (const std::optional<double> at = InsightsRules::hitSeconds(chip.hits.at(m_cursor)))
            emit seekRequested(*at);
        return;
    }
}

void TopicStripModel::seekToMatch()
{
    if (const TopicHit *hit = currentHit())
        if (const std::optional<double> at = InsightsRules::hitSeconds(*hit))
            emit seekRequested(*at);
}

// The pointer leads into m_chips, so it is good only until the next setHits. A cursor of 4 on a
// chip with 3 hits gives null.
const TopicHit *TopicStripModel::currentHit() const
{
    if (!m_activeTrackerId)
        return nullptr;
    for (const InsightsRules::Chip &chip : m_chips)
        if (chip.id == *m_activeTrackerId)
            return m_cursor >= 0 && m_cursor < chip.hits.size() ? &chip.hits.at(m_cursor) : nullptr;
    return nullptr;
}

QString TopicStripModel::matchText() const
{
    const TopicHit *hit = currentHit();
    return hit ? InsightsRules::matchText(*hit) : QString();
}

QString TopicStripModel::matchTime() const
{
    const TopicHit *hit = currentHit();
    return hit ? MeetingTime::clock(InsightsRules::hitSeconds(*hit)).value_or(QString())
               : QString();
}

void TopicStripModel::publish()
{
    QList<TrackerChipRow> rows;
    // Before the first tap the optional id is empty and equals no chip's id, so no row is marked
    // active.
    for (const InsightsRules::Chip &chip : std::as_const(m_chips))
        rows.append({chip.id, InsightsRules::chipLabel(chip), m_activeTrackerId == chip.id});
    m_chipRows->setRows(std::move(rows));
    emit stateChanged();
}
