/*
 * Finds a meeting to take the source's recording and sends the merge. A changed query restarts the
 * debounce timer, whose timeout runs a search; choosing a match loads that meeting in full and
 * judges it, and merge goes ahead only with a loaded candidate and no message against it. The
 * network steps are coroutines that hold a QPointer to the model and test it after waiting, since
 * the dialog can take the model away meanwhile. A generation number, raised by each query change,
 * lets an outdated search answer be dropped.
 */
#include "Features/MeetingPanel/LinkRecordingModel.h"

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "Features/MeetingPanel/MeetingDetailsPanelModel.h"
#include "Features/MeetingPanel/MeetingPanelRules.h"
#include "MivraMeetingSettings/MeetingMerge.h"
#include "UI/Kit/Logic/LocaleDates.h"

#include <QLocale>

using namespace Qt::StringLiterals;

// Owner and date stay empty strings when the meeting has none; a date is turned to local time
// before it is formatted.
LinkMeetingCard LinkMeetingCard::of(const ReviewDetail &detail)
{
    LinkMeetingCard card;
    card.title = detail.displayTitle();
    if (detail.owner)
        card.owner = detail.owner->displayName();
    if (const std::optional<QDateTime> date = detail.date())
        card.dateText = Kit::abbreviatedDateTime(date->toLocalTime());
    card.recordingsText = u"%1 recording(s)"_s.arg(MeetingPanelRules::countedRecordings(detail));
    return card;
}

QVariant LinkMatchesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MeetingSearchMatch &match = m_matches.at(index.row());
    if (role == UriIdRole)
        return match.reviewUriId;
    if (role == TitleRole)
        return match.reviewTitle.value_or(u"Untitled meeting"_s);
    return {};
}

QHash<int, QByteArray> LinkMatchesModel::roleNames() const
{
    return {{UriIdRole, "uriId"}, {TitleRole, "title"}};
}

void LinkMatchesModel::setMatches(const QList<MeetingSearchMatch> &matches)
{
    // Compared before the assignment: replacing three matches with three others resets the rows
    // but sends no countChanged.
    const bool sizeChanged = matches.size() != m_matches.size();
    beginResetModel();
    m_matches = matches;
    endResetModel();
    if (sizeChanged)
        emit countChanged();
}

LinkRecordingModel::LinkRecordingModel(QObject *parent) : QObject(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(250);
    // Team and text are read when the timer fires, not when the text changed, and the generation
    // passed is the current one, so this search counts as the newest until the query changes
    // again.
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        const QString text = m_query.trimmed();
        const QString teamId = activeTeamId();
        if (!text.isEmpty() && !teamId.isEmpty())
            search(m_generation, teamId, text);
    });
}

void LinkRecordingModel::setPanel(MeetingDetailsPanelModel *panel)
{
    if (panel == m_panel)
        return;
    // The source is a copy of the panel's meeting as loaded now; without a loaded meeting the
    // earlier source and services stay.
    m_panel = panel;
    if (panel && panel->detail())
        setSource(*panel->detail(), panel->api(), panel->auth());
    emit changed();
}

void LinkRecordingModel::setSource(const ReviewDetail &source, APIClient *api, AuthManager *auth)
{
    m_source = source;
    m_api = api;
    m_auth = auth;
    emit changed();
}

QString LinkRecordingModel::activeTeamId() const
{
    return m_auth ? m_auth->activeTeamId().value_or(QString()) : QString();
}

void LinkRecordingModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // Whatever runs now answers an older text.
    ++m_generation;
    // Stopping the timer as well means that a text blanked within the delay is never sent.
    m_debounce.stop();
    if (m_query.trimmed().isEmpty() || activeTeamId().isEmpty()) {
        m_matches.setMatches({});
        // The superseded request's spinner stops with it.
        m_searching = false;
    } else {
        m_debounce.start();
    }
    emit changed();
}

// The strings are taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<void> LinkRecordingModel::search(quint64 generation, QString teamId, QString text)
{
    QPointer<LinkRecordingModel> self(this);
    QPointer<APIClient> client = m_api;
    if (!client)
        co_return;
    m_searching = true;
    emit changed();
    try {
        const QList<MeetingSearchMatch> found =
            co_await client->meetings().searchReviews(teamId, text, u"lexical"_s);
        // An outdated answer touches neither the matches, the error nor the spinner: they belong
        // to the newer query by then.
        if (!self || generation != m_generation)
            co_return;
        QList<MergeTargetEvidence> evidence;
        for (const MeetingSearchMatch &match : found)
            evidence.append({match.reviewUriId, match.reviewTitle.value_or(QString())});
        const QString source = m_source ? m_source->uriId : QString();
        QList<MeetingSearchMatch> kept;
        for (const MergeTargetEvidence &one :
             MeetingMerge::deduplicateMergeTargets(evidence, source)) {
            // The merge rules work on pairs of id and title, so each pair they keep is looked up
            // in the results again. The first result with that id is taken and the loop left, so
            // one pair never adds two rows.
            for (const MeetingSearchMatch &match : found) {
                if (match.reviewUriId == one.reviewUriId) {
                    kept.append(match);
                    break;
                }
            }
        }
        m_matches.setMatches(kept);
        m_error.reset();
    } catch (...) {
        if (!self || generation != m_generation)
            co_return;
        const FailureText failure = describeFailure(std::current_exception());
        if (failure.isCancelled)
            co_return;
        // The matches of the last successful search stay in the list; only the message changes.
        m_error = failure.message;
    }
    m_searching = false;
    emit changed();
}

void LinkRecordingModel::choose(const QString &uriId)
{
    const QString teamId = activeTeamId();
    // Not while a candidate loads (the results are hidden then) nor while the chosen one is
    // merged: that candidate stays until the merge ends.
    if (teamId.isEmpty() || !m_api || m_loadingTarget || m_submitting)
        return;
    m_loadingTarget = true;
    // The old candidate goes before the new one loads: merge needs m_target, so it cannot send the
    // previous choice meanwhile.
    m_target.reset();
    m_targetError.reset();
    emit changed();
    chooseTask(teamId, uriId);
}

QCoro::Task<void> LinkRecordingModel::chooseTask(QString teamId, QString uriId)
{
    QPointer<LinkRecordingModel> self(this);
    QPointer<APIClient> client = m_api;
    try {
        ReviewDetail candidate = co_await client->meetings().getReview(teamId, uriId);
        if (!self)
            co_return;
        // Judged before the move below empties `candidate`. A refused candidate is still kept, so
        // its card shows beside the reason while canLink stays false.
        m_targetError = MeetingMergeEligibility::disabledReason(
            rawValue(candidate.status), candidate.canEdit,
            MeetingPanelRules::countedRecordings(candidate) > 0);
        m_target = std::move(candidate);
    } catch (...) {
        if (!self)
            co_return;
        // m_target is still empty here, so showResults can turn true again and another match can
        // be chosen under the message.
        m_targetError = describeFailure(std::current_exception()).message;
    }
    m_loadingTarget = false;
    emit changed();
}

void LinkRecordingModel::merge()
{
    const QString teamId = activeTeamId();
    if (m_submitting || teamId.isEmpty() || !m_target || m_targetError || !m_source || !m_api)
        return;
    m_submitting = true;
    m_error.reset();
    emit changed();
    mergeTask(teamId, m_source->uriId, m_target->uriId);
}

QCoro::Task<void> LinkRecordingModel::mergeTask(QString teamId, QString sourceUriId,
                                                QString canonicalUriId)
{
    QPointer<LinkRecordingModel> self(this);
    QPointer<APIClient> client = m_api;
    // The panel hears of the merge even when the dialog closed meanwhile (and took this model
    // with it): it would otherwise keep showing the meeting that was merged away.
    QPointer<MeetingDetailsPanelModel> panel = m_panel;
    try {
        co_await client->meetings().mergeReview(teamId, sourceUriId, canonicalUriId);
        // A handler of dismissRequested may destroy this model, so the pointer is tested again
        // before `merged` and once more after the panel is told.
        if (self)
            emit dismissRequested();
        if (self)
            emit merged(canonicalUriId);
        if (panel)
            panel->linkedTo(canonicalUriId);
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        // The candidate stays chosen, so canLink is true again once m_submitting falls and the
        // same merge can be sent again.
        m_error = describeFailure(std::current_exception()).message;
    }
    m_submitting = false;
    emit changed();
}

LinkMeetingCard LinkRecordingModel::sourceCard() const
{
    return m_source ? LinkMeetingCard::of(*m_source) : LinkMeetingCard();
}

LinkMeetingCard LinkRecordingModel::targetCard() const
{
    return m_target ? LinkMeetingCard::of(*m_target) : LinkMeetingCard();
}

// With both a refused candidate and an older search failure held, the candidate's message is the
// one shown.
QString LinkRecordingModel::message() const
{
    if (m_targetError)
        return *m_targetError;
    return m_error.value_or(QString());
}

bool LinkRecordingModel::showResults() const
{
    return !m_target && !m_searching && !m_loadingTarget && m_matches.rowCount() > 0;
}
