/*
 * Turns the meeting's detail model into what the summary tab shows, and carries the tab's clicks
 * back to it. Changes travel down a chain in which each step calls the next: `updateSummary`
 * remakes the sections, `updateRows` refills the card's rows, and `update` works out the blocks
 * and the placeholder. A detail signal enters the chain at the step it concerns. A toggle runs as
 * a coroutine that marks its row busy, counts itself in `m_toggles` and undoes both when the
 * awaited call returns.
 */
#include "MeetingSummaryModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace Qt::StringLiterals;

MeetingSummaryModel::MeetingSummaryModel(QObject *parent)
    : QObject(parent), m_rows(new MeetingActionRows(this))
{
    // With no detail model yet this yields the bottom placeholder and its "No summary yet"
    // wording, so the tab has something to show from the start.
    update();
}

void MeetingSummaryModel::setDetail(MeetingDetailModel *detail)
{
    if (detail == m_detail)
        return;
    if (m_detail)
        disconnect(m_detail, nullptr, this, nullptr);
    m_detail = detail;
    if (detail) {
        for (auto signal :
             {&MeetingDetailModel::detailChanged, &MeetingDetailModel::reviewChanged,
              &MeetingDetailModel::loadingChanged, &MeetingDetailModel::summaryRefreshingChanged,
              &MeetingDetailModel::finalSummaryStateChanged,
              &MeetingDetailModel::speakerSuggestionsChanged,
              &MeetingDetailModel::assistantFindingsChanged})
            connect(detail, signal, this, &MeetingSummaryModel::update);
        // These two also change the captures, which have a signal of their own, so they are
        // connected a second time.
        for (auto signal : {&MeetingDetailModel::detailChanged, &MeetingDetailModel::reviewChanged})
            connect(detail, signal, this, &MeetingSummaryModel::recordingsChanged);
        connect(detail, &MeetingDetailModel::summaryChanged, this,
                &MeetingSummaryModel::updateSummary);
        connect(detail, &MeetingDetailModel::actionItemsChanged, this,
                &MeetingSummaryModel::updateRows);
    }
    Q_EMIT detailChanged();
    Q_EMIT recordingsChanged();
    // Runs the whole chain down to `update`, so the new model's present state shows without
    // waiting for one of its signals.
    updateSummary();
}

void MeetingSummaryModel::setPlayback(RecordingPlayer *playback)
{
    if (playback == m_playback)
        return;
    if (m_playback)
        disconnect(m_playback, nullptr, this, nullptr);
    m_playback = playback;
    if (playback)
        connect(playback, &RecordingPlayer::durationChanged, this,
                &MeetingSummaryModel::durationHintChanged);
    Q_EMIT playbackChanged();
    Q_EMIT durationHintChanged();
}

void MeetingSummaryModel::setNavigator(Navigator *navigator)
{
    if (navigator == m_navigator)
        return;
    m_navigator = navigator;
    Q_EMIT navigatorChanged();
}

void MeetingSummaryModel::setPrep(PrepNotesModel *prep)
{
    if (prep == m_prep)
        return;
    if (m_prep)
        disconnect(m_prep, nullptr, this, nullptr);
    m_prep = prep;
    // The scope feeds only `showNotesFindings`, which is computed when read, so the signal is
    // passed on without going through `update`.
    if (prep)
        connect(prep, &PrepNotesModel::scopeChanged, this, &MeetingSummaryModel::changed);
    Q_EMIT prepChanged();
    Q_EMIT changed();
}

// ---- What shows

bool MeetingSummaryModel::loading() const
{
    return m_detail && m_detail->loading();
}

void MeetingSummaryModel::update()
{
    using namespace SummaryTabRules;
    SummaryState state;
    ReviewStatus status = ReviewStatus::unknown;
    if (m_detail) {
        const std::optional<LiveSummaryContent> &summary = m_detail->summary();
        state.refreshing = m_detail->summaryRefreshing();
        state.finalState = m_detail->finalSummaryState();
        state.hasOverview = summary && summary->overview && !summary->overview->isEmpty();
        state.hasSections = summary && summary->sections && !summary->sections->isEmpty();
        state.hasActionItems = !m_detail->actionItems().isEmpty();
        // The loaded detail's status wins over that of the opened review, which serves until the
        // detail is there.
        status = m_detail->detail() ? m_detail->detail()->status : m_detail->review().status;
    }
    m_blocks = blocks(state);
    m_placeholder = placeholder(state.refreshing, state.finalState, status);
    Q_EMIT changed();
}

void MeetingSummaryModel::updateSummary()
{
    m_sections = viewSections(m_detail ? m_detail->summary() : std::nullopt);
    Q_EMIT summaryChanged();
    updateRows();
}

// Also runs when only the summary changed, since the edited items' original texts come from its
// bullets. `update` must follow, because a list that became empty or got its first item hides or
// shows the card.
void MeetingSummaryModel::updateRows()
{
    if (m_detail)
        m_rows->replace(m_detail->actionItems(),
                        SummaryTabRules::editedOriginalTexts(m_detail->summary()));
    else
        m_rows->replace({}, {});
    update();
}

bool MeetingSummaryModel::hasSpeakerSuggestions() const
{
    return m_detail && !m_detail->speakerSuggestions().isEmpty();
}

bool MeetingSummaryModel::hasFindings() const
{
    return m_detail && !m_detail->assistantFindings().isEmpty();
}

bool MeetingSummaryModel::showNotesFindings() const
{
    return m_prep && m_detail &&
           SummaryTabRules::findingsAboveNotes(m_prep->scope(),
                                               m_detail->assistantFindings().size());
}

QVariant MeetingSummaryModel::recordingsReview() const
{
    if (!m_detail)
        return {};
    Review review = m_detail->review();
    if (m_detail->detail())
        review.captures = m_detail->detail()->captures;
    return QVariant::fromValue(review);
}

QStringList MeetingSummaryModel::overview() const
{
    return m_detail ? m_detail->overview() : QStringList();
}

bool MeetingSummaryModel::shortened() const
{
    return m_detail && m_detail->summary() && m_detail->summary()->shortened;
}

double MeetingSummaryModel::durationHint() const
{
    // Written as `!(x > 0)` so that NaN, for which `x > 0` is false, is caught too; `isfinite`
    // then rules out infinity.
    if (!m_playback || !(m_playback->duration() > 0) || !std::isfinite(m_playback->duration()))
        return 0;
    return m_playback->duration();
}

QVariantList MeetingSummaryModel::viewSections(const std::optional<LiveSummaryContent> &summary)
{
    return summary ? summary->toViewMap().value(u"sections"_s).toList() : QVariantList();
}

// ---- Actions

void MeetingSummaryModel::toggleItem(const QString &itemId)
{
    toggle(itemId);
}

QCoro::Task<void> MeetingSummaryModel::toggle(QString itemId)
{
    // This object may be destroyed during the wait, and the pointer tells so afterwards. The id is
    // taken by value because a reference could dangle once the coroutine is suspended.
    QPointer<MeetingSummaryModel> self(this);
    QPointer<MeetingDetailModel> detail = m_detail;
    const ActionItem *shown = m_rows->item(itemId);
    if (!detail || !shown || m_rows->isBusy(itemId) ||
        SummaryTabRules::actionLook(shown->status) == SummaryTabRules::ActionLook::Dismissed)
        co_return;
    // A copy, because a new list may replace the items during the wait and leave `shown` dangling.
    const ActionItem item = *shown;
    m_rows->setBusy(itemId, true);
    // A count and not a flag: two different rows can run at once, taking it through 1, 2, 1, 0,
    // and the bullets stay held until the last one ends.
    ++m_toggles;
    emit togglesChanged();
    co_await detail->actions()->toggleActionItem(item);
    if (!self)
        co_return;
    m_rows->setBusy(itemId, false);
    --m_toggles;
    emit togglesChanged();
}

void MeetingSummaryModel::toggleBullet(const QString &itemId, const QString &currentStatus)
{
    toggleFromBullet(itemId, currentStatus);
}

// Unlike `toggle`, this does not look for a row in the card, as the bullet's item may have none;
// the status therefore comes from the bullet.
QCoro::Task<void> MeetingSummaryModel::toggleFromBullet(QString itemId, QString currentStatus)
{
    QPointer<MeetingSummaryModel> self(this);
    QPointer<MeetingDetailModel> detail = m_detail;
    // A bullet that names no item has nothing to change.
    if (!detail || itemId.isEmpty() || bulletsHeld() || m_rows->isBusy(itemId))
        co_return;
    m_rows->setBusy(itemId, true);
    ++m_toggles;
    emit togglesChanged();
    const std::optional<QString> status =
        currentStatus.isEmpty() ? std::nullopt : std::optional<QString>(currentStatus);
    co_await detail->actions()->toggleActionItem(itemId, status);
    if (!self)
        co_return;
    m_rows->setBusy(itemId, false);
    --m_toggles;
    emit togglesChanged();
}

void MeetingSummaryModel::seek(const QVariant &seconds)
{
    if (!seconds.isValid() || seconds.isNull())
        return;
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return;
    // The player is asked only when ready, but the signal goes out either way: `seek(90)` before
    // that still lets listeners go to 90 seconds.
    if (m_playback && m_playback->ready())
        m_playback->seek(value);
    Q_EMIT seekRequested(value);
}

void MeetingSummaryModel::openActionItemsPage()
{
    openActionItems(std::nullopt);
}

void MeetingSummaryModel::openActionItem(const QString &itemId)
{
    // An empty id still goes on as a value, unlike the `std::nullopt` of `openActionItemsPage`.
    openActionItems(itemId);
}

void MeetingSummaryModel::openActionItems(const std::optional<QString> &itemId)
{
    if (!m_navigator || !m_detail)
        return;
    // Closes the meeting and shows the Action Items page.
    m_navigator->openActionItems(m_detail->review().id, itemId);
}
