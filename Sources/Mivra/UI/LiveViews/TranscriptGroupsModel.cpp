#include "UI/LiveViews/TranscriptGroupsModel.h"

#include "UI/LiveViews/TranscriptGroupText.h"

#include "Look/Colors.h"

#include <QColor>
#include <QScopeGuard>
#include <QStringList>

namespace {

LiveSpeakerDisplay fallbackDisplay(const QString &name)
{
    return LiveSpeakerDisplay{name, Look::firstGrapheme(name).toUpper(), std::nullopt, 0xFF64748B};
}

} // namespace

QString TranscriptGroupsModel::Group::text() const
{
    QStringList parts;
    parts.reserve(segments.size());
    for (const TranscriptSegment &line : segments)
        parts.append(line.text);
    return parts.join(QLatin1Char(' '));
}

bool TranscriptGroupsModel::Group::provisional() const
{
    return std::any_of(segments.cbegin(), segments.cend(),
                       [](const TranscriptSegment &line) { return line.isInterim; });
}

TranscriptGroupsModel::TranscriptGroupsModel(QObject *parent) : QAbstractListModel(parent) {}

void TranscriptGroupsModel::setSource(LiveTranscriptModel *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_cache.reset();
    m_seenSegments = 0;
    if (source) {
        connect(source, &LiveTranscriptModel::segmentsChanged, this,
                [this] { linesChanged(false); });
        connect(source, &LiveTranscriptModel::interimsChanged, this,
                [this] { linesChanged(true); });
        // A new revision makes the cache start over on its own.
        connect(source, &LiveTranscriptModel::speakersChanged, this,
                &TranscriptGroupsModel::rebuild);
        m_seenSegments = source->segmentCount();
    }
    rebuild();
}

void TranscriptGroupsModel::setSpeakerDisplays(DisplayForTime forTime, DisplayForName forName)
{
    m_forTime = std::move(forTime);
    m_forName = std::move(forName);
    m_cache.reset();
    rebuild();
}

void TranscriptGroupsModel::setSearchQuery(const QString &query)
{
    if (m_searchQuery == query)
        return;
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
    rebuild();
}

bool TranscriptGroupsModel::hasLines() const
{
    return m_source && (m_source->segmentCount() > 0 || m_source->interimCount() > 0);
}

bool TranscriptGroupsModel::hasFinalizedLines() const
{
    return m_source && m_source->segmentCount() > 0;
}

LiveSpeakerDisplay TranscriptGroupsModel::displayOf(const TranscriptSegment &line)
{
    const QString code = line.speaker.value_or(QString()).trimmed();
    if (!code.isEmpty()) {
        if (const auto known = m_displays.constFind(code); known != m_displays.cend())
            return *known;
        return *m_displays.insert(code, m_forName ? m_forName(code) : fallbackDisplay(code));
    }
    return m_forTime ? m_forTime(line.startSeconds) : fallbackDisplay(QStringLiteral("Speaker"));
}

QString TranscriptGroupsModel::keyOf(const TranscriptSegment &line)
{
    return displayOf(line).name;
}

QList<TranscriptGroupsModel::Group> TranscriptGroupsModel::groups()
{
    QList<Group> out;
    if (!m_source)
        return out;
    // Names and colours may have changed since the last grouping.
    m_displays.clear();
    const auto forget = qScopeGuard([this] { m_displays.clear(); });
    const QList<QList<TranscriptSegment>> runs = m_cache.groups(
        m_source->segments(), m_source->interims(),
        [](const TranscriptSegment &line) { return line.id; },
        [this](const TranscriptSegment &line) { return keyOf(line); },
        [](const TranscriptSegment &line) { return TranscriptGroupText::lineLength(line.text); },
        TranscriptGroupText::maxGroupLength, m_source->speakerRevision());
    out.reserve(runs.size());
    for (const QList<TranscriptSegment> &run : runs)
        if (!run.isEmpty())
            out.append(Group{run, displayOf(run.first())});
    return out;
}

void TranscriptGroupsModel::linesChanged(bool interimsMoved)
{
    rebuild();
    const int segments = m_source ? m_source->segmentCount() : 0;
    // Any change of the provisional lines, or another number of finalized ones, follows.
    const bool follow = interimsMoved || segments != m_seenSegments;
    m_seenSegments = segments;
    if (follow && m_searchQuery.trimmed().isEmpty())
        Q_EMIT followRequested();
}

void TranscriptGroupsModel::rebuild()
{
    const QString query = m_searchQuery.trimmed();
    QList<Group> visible;
    for (const Group &group : groups()) {
        if (query.isEmpty() || std::any_of(group.segments.cbegin(), group.segments.cend(),
                                           [&](const TranscriptSegment &line) {
                                               return TranscriptGroupText::matches(line.text,
                                                                                   query);
                                           }))
            visible.append(group);
    }

    // Rows that stayed the same stay; the rest are changed, added or removed in place.
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = visible.size();
    qsizetype same = 0;
    while (same < oldCount && same < newCount && m_rows[same] == visible[same])
        ++same;
    const qsizetype shared = std::min(oldCount, newCount);
    if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), int(newCount), int(oldCount - 1));
        m_rows = visible;
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), int(oldCount), int(newCount - 1));
        m_rows = visible;
        endInsertRows();
    } else {
        m_rows = visible;
    }
    if (same < shared)
        Q_EMIT dataChanged(index(int(same)), index(int(shared - 1)));
    if (oldCount != newCount)
        Q_EMIT countChanged();
    if (hasLines() != m_hadLines || hasFinalizedLines() != m_hadFinalizedLines) {
        m_hadLines = hasLines();
        m_hadFinalizedLines = hasFinalizedLines();
        Q_EMIT hasLinesChanged();
    }
}

int TranscriptGroupsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TranscriptGroupsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Group &group = m_rows.at(index.row());
    switch (role) {
    case GroupIdRole:
        return group.segments.first().id;
    case SpeakerNameRole:
        return group.speaker.name;
    case InitialsRole:
        return group.speaker.initials;
    case PictureUrlRole:
        return group.speaker.pictureUrl.value_or(QString());
    case SpeakerColorRole:
        return QColor::fromRgba(group.speaker.rgb);
    case ClockRole:
        return TranscriptGroupText::clock(group.segments.first().startSeconds).value_or(QString());
    case TextRole:
        return group.text();
    case HighlightedTextRole:
        return TranscriptGroupText::highlightedHtml(group.text(), m_searchQuery.trimmed(),
                                                    QStringLiteral("#DBEAFE"),
                                                    QStringLiteral("#1E3A8A"));
    case ProvisionalRole:
        return group.provisional();
    default:
        return {};
    }
}

QHash<int, QByteArray> TranscriptGroupsModel::roleNames() const
{
    return {{GroupIdRole, "groupId"},
            {SpeakerNameRole, "speakerName"},
            {InitialsRole, "initials"},
            {PictureUrlRole, "pictureUrl"},
            {SpeakerColorRole, "speakerColor"},
            {ClockRole, "clock"},
            {TextRole, "text"},
            {HighlightedTextRole, "highlightedText"},
            {ProvisionalRole, "provisional"}};
}
