#include "ActionItemEvidenceModel.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "API/MeetingsApi.h"
#include "Auth/AuthManager.h"
#include "Contracts/Navigator.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;
namespace Rules = ActionItemsRules;

namespace {

constexpr qint64 kPageSize = 50;

std::optional<QString> codeOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        return error.code;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

// ---- Cards

int ActionEvidenceCards::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ActionEvidenceCards::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ActionEvidenceItem &e = m_items.at(index.row());
    const bool active = ActionEvidenceRules::isSelectable(e);
    const QString uriId = e.meeting ? e.meeting->uriId.value_or(QString()) : QString();
    const bool hasQuotes = e.quotes && !e.quotes->isEmpty();
    switch (role) {
    case CandidateIdRole:
        return e.candidateId;
    case TextRole:
        return e.text;
    case ActiveRole:
        return active;
    case SelectableRole:
        return active && m_canSplit;
    case SelectedRole:
        return m_selected.contains(e.candidateId);
    case StateLabelRole:
        return ActionEvidenceDisplay::state(e);
    case QuotesRole: {
        QList<EvidenceQuote> quotes;
        if (hasQuotes)
            for (const ActionEvidenceItem::Quote &q : *e.quotes) {
                const QString speaker = q.speaker.value_or(u"Speaker"_s);
                const QString text = q.text.value_or(QString());
                quotes.append({q.seconds ? Rules::evidenceClock(*q.seconds) : QString(),
                               double(q.seconds.value_or(0)),
                               q.seconds.has_value() && !uriId.isEmpty(), speaker, text,
                               speaker.toHtmlEscaped(), text.toHtmlEscaped()});
            }
        return QVariant::fromValue(quotes);
    }
    case SaidAroundRole:
        return !hasQuotes && e.tsStart && !e.tsStart->isEmpty() && !uriId.isEmpty();
    case StampStartRole:
        return e.tsStart.value_or(QString());
    case StampEndRole:
        return e.tsEnd && !e.tsEnd->isEmpty() && e.tsEnd != e.tsStart ? u"\u2013 "_s + *e.tsEnd
                                                                      : QString();
    case SourceLineRole:
        return Rules::sourceLine(e);
    case ChipsRole:
        return Rules::evidenceChips(e);
    case MeetingUriIdRole:
        return uriId;
    default:
        return {};
    }
}

QHash<int, QByteArray> ActionEvidenceCards::roleNames() const
{
    return {{CandidateIdRole, "candidateId"},
            {TextRole, "text"},
            {ActiveRole, "active"},
            {SelectableRole, "selectable"},
            {SelectedRole, "selected"},
            {StateLabelRole, "stateLabel"},
            {QuotesRole, "quotes"},
            {SaidAroundRole, "saidAround"},
            {StampStartRole, "stampStart"},
            {StampEndRole, "stampEnd"},
            {SourceLineRole, "sourceLine"},
            {ChipsRole, "chips"},
            {MeetingUriIdRole, "meetingUriId"}};
}

void ActionEvidenceCards::show(const QList<ActionEvidenceItem> &items, bool canSplit,
                               const QSet<QString> &selected)
{
    const bool sized = items.size() != m_items.size();
    beginResetModel();
    m_items = items;
    m_canSplit = canSplit;
    m_selected = selected;
    endResetModel();
    if (sized)
        Q_EMIT countChanged();
}

void ActionEvidenceCards::setSelected(const QSet<QString> &selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {SelectedRole});
}

// ---- The model

ActionItemEvidenceModel::ActionItemEvidenceModel(APIClient *api, AuthManager *auth,
                                                 Navigator *navigator, QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth), m_navigator(navigator),
      m_cards(new ActionEvidenceCards(this))
{
}

QString ActionItemEvidenceModel::teamId() const
{
    return m_auth ? m_auth->activeTeamId().value_or(QString()) : QString();
}

bool ActionItemEvidenceModel::current(quint64 generation, const QString &itemId) const
{
    return generation == m_generation && m_item && m_item->id == itemId;
}

void ActionItemEvidenceModel::close()
{
    m_closed = true;
    ++m_generation;
}

void ActionItemEvidenceModel::publish()
{
    if (m_closed)
        return;
    m_cards->show(m_page ? m_page->items : QList<ActionEvidenceItem>(), m_canSplit, m_selected);
    emit stateChanged();
}

void ActionItemEvidenceModel::setError(const QString &error)
{
    m_error = error;
    emit stateChanged();
}

void ActionItemEvidenceModel::setShowingConfirmation(bool shown)
{
    if (m_showingConfirmation == shown || (!shown && m_submitting))
        return;
    m_showingConfirmation = shown;
    emit stateChanged();
}

QString ActionItemEvidenceModel::disabledReason() const
{
    const qint64 active = m_activePage ? m_activePage->pagination.total : 0;
    return ActionEvidenceRules::disabledReason(m_canSplit, active, m_selected.size())
        .value_or(QString());
}

bool ActionItemEvidenceModel::canLoadMore() const
{
    return m_page && m_page->items.size() < m_page->pagination.total;
}

bool ActionItemEvidenceModel::splitOffered() const
{
    return m_canSplit && m_activePage && m_activePage->pagination.total >= 2;
}

int ActionItemEvidenceModel::remainingCount() const
{
    return int(Rules::remainingAfterSplit(m_activePage ? m_activePage->pagination.total : 0,
                                          m_selected.size()));
}

QString ActionItemEvidenceModel::proposedText() const
{
    return ActionEvidenceRules::proposedText(m_page ? m_page->items : QList<ActionEvidenceItem>(),
                                             m_selected)
        .value_or(u"Selected evidence"_s);
}

QStringList ActionItemEvidenceModel::selectedLines() const
{
    QStringList lines;
    if (m_page)
        for (const ActionEvidenceItem &e : m_page->items)
            if (m_selected.contains(e.candidateId))
                lines.append(Rules::sourceLine(e));
    return lines;
}

void ActionItemEvidenceModel::setItem(const ActionItem &item)
{
    const bool fresh = !m_item || m_item->id != item.id;
    m_item = item;
    emit itemChanged();
    if (!fresh)
        return;
    // Another item: what is on its way for the old one no longer applies.
    ++m_generation;
    m_page.reset();
    m_activePage.reset();
    m_attempt.reset();
    m_selected.clear();
    m_canSplit = false;
    m_loadingMore = false;
    m_showingHistory = false;
    m_submitting = false;
    m_showingConfirmation = false;
    m_error.clear();
    publish();
    load();
}

QCoro::Task<void> ActionItemEvidenceModel::load()
{
    const QString team = teamId();
    if (team.isEmpty() || !m_api || !m_item)
        co_return;
    // A newer generation drops a history or further page still on its way: its buttons free up.
    const quint64 generation = ++m_generation;
    const ActionItem item = *m_item;
    m_loading = true;
    m_loadingMore = false;
    m_error.clear();
    emit stateChanged();
    QPointer<ActionItemEvidenceModel> self(this);
    APIClient *client = m_api;
    std::optional<ActionEvidencePage> page;
    std::exception_ptr failure;
    try {
        page = co_await client->actionItems().getActionEvidence(team, item.id, false, kPageSize, 0);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation, item.id))
        co_return;
    if (page) {
        m_activePage = page;
        m_page = page;
        m_showingHistory = false;
        m_selected = ActionEvidenceRules::preserveSelection(m_selected, page->items);
    } else {
        m_error = describeAnswerFailure(failure, u"Could not load action evidence"_s);
    }
    bool canSplit = false;
    if (item.review && item.review->uriId) {
        const QString uriId = *item.review->uriId;
        try {
            const ReviewDetail detail = co_await client->meetings().getReview(team, uriId);
            canSplit = detail.canEdit;
        } catch (...) {
            canSplit = false;
        }
        if (!self || !current(generation, item.id))
            co_return;
    }
    m_canSplit = canSplit;
    m_loading = false;
    publish();
}

QCoro::Task<void> ActionItemEvidenceModel::toggleHistoryNow()
{
    const QString team = teamId();
    if (team.isEmpty() || !m_api || !m_item)
        co_return;
    if (m_showingHistory) {
        m_page = m_activePage;
        m_showingHistory = false;
        if (m_page)
            m_selected = ActionEvidenceRules::preserveSelection(m_selected, m_page->items);
        publish();
        co_return;
    }
    const quint64 generation = m_generation;
    const QString itemId = m_item->id;
    m_loadingMore = true;
    m_error.clear();
    emit stateChanged();
    QPointer<ActionItemEvidenceModel> self(this);
    APIClient *client = m_api;
    std::optional<ActionEvidencePage> page;
    std::exception_ptr failure;
    try {
        page = co_await client->actionItems().getActionEvidence(team, itemId, true, kPageSize, 0);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation, itemId))
        co_return;
    m_loadingMore = false;
    if (!page) {
        setError(describeAnswerFailure(failure, u"Could not load evidence history"_s));
        co_return;
    }
    m_page = page;
    m_showingHistory = true;
    m_selected = ActionEvidenceRules::preserveSelection(m_selected, m_page->items);
    publish();
}

QCoro::Task<void> ActionItemEvidenceModel::loadMoreNow()
{
    const QString team = teamId();
    if (team.isEmpty() || !m_api || !m_item || !m_page)
        co_return;
    const ActionEvidencePage base = *m_page;
    const quint64 generation = m_generation;
    const QString itemId = m_item->id;
    const bool history = m_showingHistory;
    m_loadingMore = true;
    m_error.clear();
    emit stateChanged();
    QPointer<ActionItemEvidenceModel> self(this);
    APIClient *client = m_api;
    std::optional<ActionEvidencePage> next;
    std::exception_ptr failure;
    const qint64 offset = base.items.size();
    try {
        next = co_await client->actionItems().getActionEvidence(team, itemId, history, kPageSize,
                                                                offset);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation, itemId))
        co_return;
    m_loadingMore = false;
    if (!next) {
        setError(describeAnswerFailure(failure, u"Could not load more evidence"_s));
        co_return;
    }
    const ActionEvidencePage merged = ActionEvidenceRules::appending(base, *next);
    m_page = merged;
    if (!m_showingHistory)
        m_activePage = merged;
    publish();
}

void ActionItemEvidenceModel::toggleSelection(const QString &candidateId)
{
    if (!m_selected.remove(candidateId))
        m_selected.insert(candidateId);
    m_attempt.reset();
    m_error.clear();
    m_cards->setSelected(m_selected);
    emit stateChanged();
}

void ActionItemEvidenceModel::openConfirmation()
{
    if (!disabledReason().isEmpty())
        return;
    m_attempt = ActionEvidenceSplitAttempt(m_selected.values(), QUuid::createUuid());
    m_showingConfirmation = true;
    emit stateChanged();
}

void ActionItemEvidenceModel::openAt(const QString &uriId, double seconds)
{
    if (m_navigator && !uriId.isEmpty())
        m_navigator->openMeetingId(uriId, seconds);
}

QCoro::Task<void> ActionItemEvidenceModel::submitNow()
{
    const QString team = teamId();
    if (team.isEmpty() || !m_api || !m_item || !disabledReason().isEmpty() || m_submitting)
        co_return;
    const QStringList ids = m_selected.values();
    std::optional<ActionEvidenceSplitAttempt> reused;
    if (m_attempt)
        reused = m_attempt->reusing(ids);
    if (reused)
        m_attempt = reused;
    else
        m_attempt.emplace(ids, QUuid::createUuid());
    const SplitActionEvidenceRequest request = SplitActionEvidenceRequest::from(*m_attempt);
    const quint64 generation = m_generation;
    const QString itemId = m_item->id;
    m_submitting = true;
    m_error.clear();
    emit stateChanged();
    QPointer<ActionItemEvidenceModel> self(this);
    APIClient *client = m_api;

    std::optional<SplitActionEvidenceResult> result;
    std::exception_ptr failure;
    try {
        result = co_await client->actionItems().splitActionEvidence(
            team, itemId, request.candidateIds, request.idempotencyKey);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation, itemId))
        co_return;
    if (result) {
        // The service moved the evidence: the split is done whatever the reads below give.
        std::optional<ActionItem> source, created;
        std::optional<ActionEvidencePage> page;
        try {
            auto sourceTask = client->actionItems().getActionItem(team, result->sourceActionItemId);
            auto createdTask = client->actionItems().getActionItem(team, result->newActionItemId);
            std::exception_ptr readFailure;
            try {
                source = co_await std::move(sourceTask);
            } catch (...) {
                readFailure = std::current_exception();
            }
            try {
                created = co_await std::move(createdTask);
            } catch (...) {
                if (!readFailure)
                    readFailure = std::current_exception();
            }
            if (readFailure)
                std::rethrow_exception(readFailure);
            const QString sourceId = source->id;
            page = co_await client->actionItems().getActionEvidence(team, sourceId, false,
                                                                    kPageSize, 0);
        } catch (...) {
            page.reset();
        }
        if (!self || !current(generation, itemId))
            co_return;
        m_selected.clear();
        m_attempt.reset();
        m_showingConfirmation = false;
        m_submitting = false;
        m_showingHistory = false;
        if (page && source && created) {
            m_activePage = page;
            m_page = page;
            publish();
            emit split(*source, *created);
            co_return;
        }
        publish();
        emit splitDone();
        load();
        co_return;
    }
    const std::optional<QString> code = codeOf(failure);
    std::optional<QString> conflictMessage;
    if (ActionEvidenceRules::isStale(code))
        conflictMessage = u"Evidence changed. Review the remaining selection and try again."_s;
    else if (code == u"action_evidence_split_all"_s)
        conflictMessage = describeAnswerFailure(failure, QString());
    if (!conflictMessage) {
        m_submitting = false;
        setError(describeAnswerFailure(failure, u"Could not split action evidence"_s));
        co_return;
    }
    const std::optional<ActionItem> refreshed =
        co_await refreshAfterConflict(team, itemId, generation, *conflictMessage);
    if (!self || !current(generation, itemId))
        co_return;
    m_submitting = false;
    emit stateChanged();
    if (refreshed)
        emit this->refreshed(*refreshed);
}

QCoro::Task<std::optional<ActionItem>>
ActionItemEvidenceModel::refreshAfterConflict(QString team, QString itemId, quint64 generation,
                                              QString message)
{
    QPointer<ActionItemEvidenceModel> self(this);
    APIClient *client = m_api;
    std::optional<ActionItem> item;
    std::optional<ActionEvidencePage> page;
    std::exception_ptr failure;
    auto pageTask = client->actionItems().getActionEvidence(team, itemId, false, kPageSize, 0);
    try {
        item = co_await client->actionItems().getActionItem(team, itemId);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        page = co_await std::move(pageTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self || !current(generation, itemId))
        co_return std::nullopt;
    if (failure) {
        setError(describeAnswerFailure(failure, u"Evidence changed, but refresh failed"_s));
        co_return std::nullopt;
    }
    m_activePage = page;
    m_page = page;
    m_showingHistory = false;
    m_selected = ActionEvidenceRules::preserveSelection(m_selected, page->items);
    m_attempt.reset();
    m_error = message;
    publish();
    co_return item;
}
