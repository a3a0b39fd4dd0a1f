#include "OverlayTranscriptModel.h"

#include "Features/Overlay/MeetingOverlayState.h"
#include "Features/Overlay/Tabs/OverlayTabRules.h"
#include "Transcript/TranscriptSearch.h"
#include "UI/LiveViews/TranscriptGroupText.h"
#include "ViewLogic/TranscriptNavigation.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QSet>

using namespace Qt::StringLiterals;
using Group = TranscriptGroupsModel::Group;

namespace {

// The overlay's highlight (blue 500 at 45 %) with white text.
const QString markStyle = u"background-color:rgba(59,130,246,0.45);color:#ffffff"_s;

QString markedHtml(const QString &text, const std::optional<TranscriptSearch> &search)
{
    if (!search || !search->hasText())
        return text.toHtmlEscaped();
    QString html;
    qsizetype at = 0;
    for (const TextRange &range : search->matchRanges(text, false)) {
        if (range.start < at || range.start + range.length > text.size())
            continue; // a range that cannot be expressed is skipped
        html += text.mid(at, range.start - at).toHtmlEscaped();
        html += u"<span style=\""_s + markStyle + u"\">"_s +
                text.mid(range.start, range.length).toHtmlEscaped() + u"</span>"_s;
        at = range.start + range.length;
    }
    return html + text.mid(at).toHtmlEscaped();
}

} // namespace

OverlayTranscriptModel::OverlayTranscriptModel(QObject *parent)
    : QAbstractListModel(parent), m_groups(new TranscriptGroupsModel(this))
{
    m_flashTimer.setSingleShot(true);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        const int row = rowOf(m_flashed);
        m_flashed.clear();
        emit flashChanged();
        if (row >= 0)
            emit dataChanged(index(row), index(row), {FlashedRole});
    });
    m_copiedTimer.setSingleShot(true);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        emit copiedChanged();
    });
    // The groups model keeps every group (its own search stays empty); this tab filters them.
    connect(m_groups, &QAbstractItemModel::rowsInserted, this, &OverlayTranscriptModel::rebuild);
    connect(m_groups, &QAbstractItemModel::rowsRemoved, this, &OverlayTranscriptModel::rebuild);
    connect(m_groups, &QAbstractItemModel::dataChanged, this, &OverlayTranscriptModel::rebuild);
    connect(m_groups, &QAbstractItemModel::modelReset, this, &OverlayTranscriptModel::rebuild);
    connect(m_groups, &TranscriptGroupsModel::hasLinesChanged, this,
            &OverlayTranscriptModel::linesChanged);
    connect(m_groups, &TranscriptGroupsModel::followRequested, this, [this] {
        if (m_following && !searching())
            emit followRequested();
    });
}

OverlayTranscriptModel::~OverlayTranscriptModel() = default;

void OverlayTranscriptModel::setSource(LiveTranscriptModel *source)
{
    m_groups->setSource(source);
    rebuild();
    emit linesChanged();
}

void OverlayTranscriptModel::setSpeakerDisplays(TranscriptGroupsModel::DisplayForTime forTime,
                                                TranscriptGroupsModel::DisplayForName forName)
{
    m_groups->setSpeakerDisplays(std::move(forTime), std::move(forName));
}

void OverlayTranscriptModel::setBotStatus(std::optional<BotMeetingStatus> status)
{
    if (status == m_botStatus)
        return;
    m_botStatus = status;
    emit botStatusChanged();
}

void OverlayTranscriptModel::setState(MeetingOverlayState *state)
{
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (!state)
        return;
    connect(state, &MeetingOverlayState::navigationRequestChanged, this,
            &OverlayTranscriptModel::serveNavigation);
    connect(state, &MeetingOverlayState::tabChanged, this,
            &OverlayTranscriptModel::serveNavigation);
    serveNavigation();
}

void OverlayTranscriptModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    const bool mentionBefore = mentionActive();
    const QStringList namesBefore = mentionNames();
    m_query = query;
    m_search = TranscriptSearch::parse(m_query);
    emit queryChanged();
    rebuild();
    if (mentionBefore != mentionActive() || namesBefore != mentionNames())
        emit mentionChanged();
}

QString OverlayTranscriptModel::emptyTitle() const
{
    if (const auto state = BotMeetingLogic::transcriptEmptyState(m_botStatus))
        return state->title;
    return u"Listening for the first words"_s;
}

QString OverlayTranscriptModel::emptyMessage() const
{
    if (const auto state = BotMeetingLogic::transcriptEmptyState(m_botStatus))
        return state->message;
    return u"Live transcript lines stream here as people start talking."_s;
}

QString OverlayTranscriptModel::botStatusTitle() const
{
    return BotMeetingLogic::overlayStatusTitle(m_botStatus).value_or(QString());
}

bool OverlayTranscriptModel::mentionActive() const
{
    return OverlayTabRules::activeMention(m_query).has_value();
}

QStringList OverlayTranscriptModel::mentionNames() const
{
    const std::optional<QString> prefix = OverlayTabRules::activeMention(m_query);
    if (!prefix)
        return {};
    QStringList out;
    QSet<QString> seen;
    // Every speaker of the transcript in order of first appearance, also those the search hides.
    for (const Group &group : m_groups->rows()) {
        const QString &name = group.speaker.name;
        if (seen.contains(name))
            continue;
        seen.insert(name);
        if (prefix->isEmpty() || TranscriptSearch::folded(name.toLower()).contains(*prefix))
            out.append(name);
        if (out.size() == 5)
            break;
    }
    return out;
}

QColor OverlayTranscriptModel::speakerColor(const QString &name) const
{
    for (const Group &group : m_groups->rows())
        if (group.speaker.name == name)
            return QColor::fromRgba(group.speaker.rgb);
    return QColor(0x64748B);
}

void OverlayTranscriptModel::reset()
{
    setQuery(QString());
    setFollowing(true);
    m_userScrolling = false;
    m_nearBottom = true;
    if (!m_flashed.isEmpty()) {
        m_flashTimer.stop();
        const int row = rowOf(m_flashed);
        m_flashed.clear();
        emit flashChanged();
        if (row >= 0)
            emit dataChanged(index(row), index(row), {FlashedRole});
    }
}

void OverlayTranscriptModel::completeMention(const QString &speakerName)
{
    setQuery(OverlayTabRules::completeMention(m_query, speakerName));
}

QString OverlayTranscriptModel::transcriptText() const
{
    QStringList lines;
    for (const Group &group : m_groups->rows()) {
        const std::optional<QString> clock =
            TranscriptGroupText::clock(group.segments.first().startSeconds);
        lines.append((clock ? *clock + u' ' : QString()) + group.speaker.name + u": "_s +
                     group.text());
    }
    return lines.join(u'\n');
}

QString OverlayTranscriptModel::copyTranscript()
{
    const QString text = transcriptText();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    // The tick stays 1.2 s after the first of quick copies: the reset is not restarted.
    m_copied = true;
    emit copiedChanged();
    if (!m_copiedTimer.isActive())
        m_copiedTimer.start(m_timings.copiedMs);
    return text;
}

void OverlayTranscriptModel::focusGroupFromClock(const QString &groupId)
{
    setQuery(QString());
    QPointer<OverlayTranscriptModel> self(this);
    QTimer::singleShot(0, this, [self, groupId] {
        if (self)
            self->focus(groupId);
    });
}

void OverlayTranscriptModel::updateFollow(double contentOffsetY, double viewportHeight,
                                          double contentHeight, bool userScrolling)
{
    // Only a change of either decides: the list's own scroll to a moment reports positions still
    // near the end at first, which must not turn following back on.
    const bool nearBottom =
        TranscriptNavigationLogic::isNearBottom(contentOffsetY, viewportHeight, contentHeight);
    if (nearBottom == m_nearBottom && userScrolling == m_userScrolling)
        return;
    m_nearBottom = nearBottom;
    m_userScrolling = userScrolling;
    setFollowing(
        TranscriptNavigationLogic::updatedFollowState(m_following, nearBottom, userScrolling));
}

void OverlayTranscriptModel::setFollowing(bool following)
{
    if (following == m_following)
        return;
    m_following = following;
    emit followingChanged();
}

int OverlayTranscriptModel::rowOf(const QString &groupId) const
{
    if (groupId.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].segments.first().id == groupId)
            return int(i);
    return -1;
}

void OverlayTranscriptModel::serveNavigation()
{
    if (!m_state || m_state->tab() != MeetingOverlayState::Tab::Transcript)
        return;
    const std::optional<TranscriptNavigationRequest> request = m_state->navigationRequest();
    if (!request)
        return;
    const QString id = m_state->navigationRequestId();
    if (id == m_serving)
        return;
    m_serving = id;
    const double seconds = request->seconds;
    // The search clears at once; the jump waits one turn, so the full list is laid out first.
    setQuery(QString());
    QPointer<OverlayTranscriptModel> self(this);
    QTimer::singleShot(0, this, [self, id, seconds] {
        if (!self)
            return;
        QList<std::optional<double>> starts;
        QStringList groupIds;
        for (const Group &group : self->m_groups->rows())
            for (const TranscriptSegment &segment : group.segments) {
                starts.append(segment.startSeconds);
                groupIds.append(group.segments.first().id);
            }
        if (const auto at = TranscriptNavigationLogic::nearestTimestampIndex(starts, seconds))
            self->focus(groupIds.at(*at));
        if (self->m_state)
            self->m_state->consumeNavigationRequest(id);
        if (self->m_serving == id)
            self->m_serving.clear();
    });
}

void OverlayTranscriptModel::focus(const QString &groupId)
{
    const QList<Group> &all = m_groups->rows();
    // Focusing the newest group keeps following; any other stops it.
    if (all.isEmpty() || all.last().segments.first().id != groupId)
        setFollowing(false);
    const int before = rowOf(m_flashed);
    m_flashed = groupId;
    emit flashChanged();
    if (before >= 0)
        emit dataChanged(index(before), index(before), {FlashedRole});
    const int row = rowOf(groupId);
    if (row >= 0) {
        emit dataChanged(index(row), index(row), {FlashedRole});
        emit focusRequested(row);
    }
    m_flashTimer.start(m_timings.flashMs);
}

void OverlayTranscriptModel::rebuild()
{
    const std::optional<TranscriptSearch> &search = m_search;
    QList<Group> visible;
    for (const Group &group : m_groups->rows()) {
        if (search &&
            (!search->matchesSpeaker(group.speaker.name) ||
             (search->hasText() && !search->matchesFolded(TranscriptSearch::folded(group.text())))))
            continue;
        visible.append(group);
    }

    // Rows that stayed the same stay; the rest change, come or go in place.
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
    // The marks follow the query, so every kept row is read again when it changes; otherwise
    // (each answer of the call's feed) only the rows from the first that differs.
    const qsizetype from = m_marked == m_query ? same : 0;
    m_marked = m_query;
    if (from < shared)
        emit dataChanged(index(int(from)), index(int(shared - 1)));
    if (oldCount != newCount)
        emit linesChanged();
    const bool mention = mentionActive();
    if (mention)
        emit mentionChanged();
}

int OverlayTranscriptModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OverlayTranscriptModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Group &group = m_rows.at(index.row());
    switch (role) {
    case GroupIdRole:
        return group.segments.first().id;
    case SpeakerNameRole:
        return group.speaker.name;
    case SpeakerColorRole:
        return QColor::fromRgba(group.speaker.rgb);
    case ClockRole:
        return TranscriptGroupText::clock(group.segments.first().startSeconds).value_or(QString());
    case TextRole:
        return group.text();
    case MarkedTextRole:
        // Read only while a search runs (the row shows its plain text otherwise).
        return searching() ? markedHtml(group.text(), m_search) : QString();
    case ProvisionalRole:
        return group.provisional();
    case FlashedRole:
        return !m_flashed.isEmpty() && group.segments.first().id == m_flashed;
    default:
        return {};
    }
}

QHash<int, QByteArray> OverlayTranscriptModel::roleNames() const
{
    return {{GroupIdRole, "groupId"},
            {SpeakerNameRole, "speakerName"},
            {SpeakerColorRole, "speakerColor"},
            {ClockRole, "clock"},
            {TextRole, "text"},
            {MarkedTextRole, "markedText"},
            {ProvisionalRole, "provisional"},
            {FlashedRole, "flashed"}};
}
