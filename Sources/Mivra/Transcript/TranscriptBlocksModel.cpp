#include "Transcript/TranscriptBlocksModel.h"

#include "Models/WorkedApart.h"
#include "Transcript/MeetingTime.h"
#include "ViewLogic/TranscriptNavigation.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QVariant seconds(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

TranscriptBlocksModel::TranscriptBlocksModel(QObject *parent) : QAbstractListModel(parent) {}

// A long transcript's blocks, words and texts take the window a good part of a second to free.
TranscriptBlocksModel::~TranscriptBlocksModel()
{
    WorkedApart::letGo(std::move(m_groups), std::move(m_rowById));
}

int TranscriptBlocksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant TranscriptBlocksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MeetingTranscriptGroup &g = m_groups[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return g.text;
    case BlockIdRole:
        return g.id;
    case SpeakerCodeRole:
        return g.speakerCode;
    case SpeakerNameRole:
        return g.speakerName;
    case SpeakerColorRole:
        return g.speakerColor;
    case StartRole:
        return seconds(g.start);
    case StartTextRole:
        return MeetingTime::clock(g.start).value_or(QString());
    case SegmentIdsRole:
        return g.segmentIds;
    case SegmentsRole: {
        QVariantList out;
        out.reserve(g.segments.size());
        for (const TranscriptSegmentSlice &s : g.segments)
            out.append(QVariantMap{{u"id"_s, s.id},
                                   {u"start"_s, seconds(s.start)},
                                   {u"end"_s, seconds(s.end)},
                                   {u"text"_s, s.text}});
        return out;
    }
    case WordTokensRole: {
        QVariantList out;
        out.reserve(g.wordTokens.size());
        for (const TranscriptWordToken &t : g.wordTokens)
            out.append(QVariantMap{{u"id"_s, g.tokenId(t)},
                                   {u"segmentId"_s, g.tokenSegmentId(t)},
                                   {u"text"_s, g.tokenText(t)},
                                   {u"start"_s, seconds(t.start())},
                                   {u"end"_s, seconds(t.end())},
                                   {u"wordTimed"_s, t.wordTimed}});
        return out;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> TranscriptBlocksModel::roleNames() const
{
    return {{BlockIdRole, "blockId"},
            {SpeakerCodeRole, "speakerCode"},
            {SpeakerNameRole, "speakerName"},
            {SpeakerColorRole, "speakerColor"},
            {StartRole, "start"},
            {StartTextRole, "startText"},
            {TextRole, "text"},
            {SegmentIdsRole, "segmentIds"},
            {SegmentsRole, "segments"},
            {WordTokensRole, "wordTokens"}};
}

void TranscriptBlocksModel::setGroups(TranscriptGroups groups)
{
    // Read through const references only: the lists are shared with the document's and the
    // detail's, and a write access would copy them.
    const TranscriptGroups &given = groups;
    const TranscriptGroups &shown = m_groups;
    bool sameBlocks = given.size() == shown.size();
    for (qsizetype i = 0; sameBlocks && i < given.size(); ++i)
        sameBlocks = given[i].id == shown[i].id;
    if (sameBlocks) {
        // Same blocks in the same order: the new list is taken whole (its unchanged rows equal
        // the old ones) and the views hear about the rows that changed.
        QList<std::pair<int, int>> changedRuns;
        qsizetype first = -1;
        for (qsizetype i = 0; i <= given.size(); ++i) {
            const bool changed = i < given.size() && !(given[i] == shown[i]);
            if (changed) {
                if (first < 0)
                    first = i;
            } else if (first >= 0) {
                changedRuns.append({int(first), int(i - 1)});
                first = -1;
            }
        }
        if (!changedRuns.isEmpty())
            m_groups = std::move(groups);
        for (const auto &[from, to] : std::as_const(changedRuns))
            Q_EMIT dataChanged(index(from), index(to));
        Q_EMIT groupsChanged();
        return;
    }
    const bool countChanges = groups.size() != m_groups.size();
    beginResetModel();
    TranscriptGroups before = std::exchange(m_groups, std::move(groups));
    QHash<QString, int> rowsBefore = std::exchange(m_rowById, {});
    if (before.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(before), std::move(rowsBefore));
    m_rowById.reserve(m_groups.size());
    for (qsizetype i = m_groups.size() - 1; i >= 0; --i)
        m_rowById.insert(shown[i].id, int(i)); // the first row of a repeated id wins
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
    Q_EMIT groupsChanged();
}

int TranscriptBlocksModel::rowOfBlock(const QString &blockId) const
{
    return m_rowById.value(blockId, -1);
}

int TranscriptBlocksModel::rowNearestTime(double seconds) const
{
    QList<std::optional<double>> starts;
    starts.reserve(m_groups.size());
    for (const MeetingTranscriptGroup &g : m_groups)
        starts.append(g.start);
    const std::optional<qsizetype> row =
        TranscriptNavigationLogic::nearestTimestampIndex(starts, seconds);
    return row ? int(*row) : -1;
}

QStringList TranscriptBlocksModel::segmentIdsOfSpeaker(const QString &speakerCode) const
{
    QStringList out;
    for (const MeetingTranscriptGroup &g : m_groups)
        if (g.speakerCode == speakerCode)
            out += g.segmentIds;
    return out;
}
