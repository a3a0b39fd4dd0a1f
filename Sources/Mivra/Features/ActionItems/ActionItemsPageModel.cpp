#include "ActionItemsPageModel.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "API/MeetingsApi.h"
#include "API/RequestGroup.h"
#include "Auth/AuthManager.h"
#include "Contracts/Navigator.h"
#include "Models/RowList.h"
#include "Models/WorkedApart.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;
namespace Rules = ActionItemsRules;

namespace {

// A request that failed gives none (and is not reported).
template <typename T> QCoro::Task<std::optional<T>> quietly(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
    }
    co_return std::nullopt;
}

// Frees what a board let go of on a worker thread when it is much: ten thousand items or meetings
// take the window a good part of a second.
void letGo(QHash<QString, Review> reviews, ActionItemBoardRows::Meetings meetings,
           QList<ActionItem> items)
{
    if (reviews.size() + items.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(items), std::move(meetings), std::move(reviews));
}

// Texts in memory of their own. What the board keeps of a long list is copied out of the decoded
// list before that goes: it then lies together, and the decoded list's pages go back to the
// system whole (kept in place, its small texts would hold most of them).
void own(QString &text)
{
    if (!text.isEmpty())
        text = QString(text.constData(), text.size());
}

void own(std::optional<QString> &text)
{
    if (text)
        own(*text);
}

void own(std::optional<Person> &person)
{
    if (person)
        for (std::optional<QString> *text : {&person->id, &person->firstName, &person->lastName,
                                             &person->email, &person->pictureUrl})
            own(*text);
}

void own(std::optional<ActionItemContact> &contact)
{
    if (contact)
        for (std::optional<QString> *text : {&contact->id, &contact->displayName, &contact->email,
                                             &contact->pictureUrl, &contact->userId})
            own(*text);
}

// All but the text, which the board's cut may have copied already.
void ownAllButText(ActionItem &item)
{
    own(item.id);
    own(item.status);
    for (std::optional<QString> *text : {&item.reviewId, &item.description, &item.ownerText,
                                         &item.assigneeLabel, &item.tsStart, &item.tsEnd})
        own(*text);
    own(item.ownerContact);
    own(item.assigneeContact);
    if (item.review) {
        for (std::optional<QString> *text : {&item.review->id, &item.review->uriId,
                                             &item.review->title, &item.review->accessLevel})
            own(*text);
        own(item.review->user);
    }
}

void ownTexts(Review &review)
{
    own(review.id);
    QList<ReviewSpeakerIdentity> speakers;
    speakers.reserve(review.transcriptSpeakers.size());
    for (ReviewSpeakerIdentity speaker : std::as_const(review.transcriptSpeakers)) {
        for (std::optional<QString> *text :
             {&speaker.code, &speaker.name, &speaker.email, &speaker.pictureUrl, &speaker.color,
              &speaker.contactId, &speaker.userId})
            own(*text);
        speakers.append(std::move(speaker));
    }
    review.transcriptSpeakers = std::move(speakers);
    if (review.attendees) {
        QStringList attendees;
        attendees.reserve(review.attendees->size());
        for (QString attendee : std::as_const(*review.attendees)) {
            own(attendee);
            attendees.append(std::move(attendee));
        }
        review.attendees = std::move(attendees);
    }
    own(review.owner);
    for (ReviewCapture &capture : review.captures)
        own(capture.user);
}

std::optional<QString> filterValue(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

ActionItemsPageModel::ActionItemsPageModel(QObject *parent)
    : ScreenModel(parent), m_rows(new ActionItemBoardRows(this)),
      m_filterOptions(new ActionItemChoices(this)), m_unsaved(new ActionItemChoices(this))
{
    // A load that ends without answering (cancelled, or dropped for a newer workspace's) never
    // reaches its own end: the spinner goes with it.
    connect(this, &PageModel::busyChanged, this, [this] {
        if (!busy())
            setLoading(false);
    });
    rearrange();
}

ActionItemsPageModel::~ActionItemsPageModel()
{
    m_closing = true;
    if (m_editor && (m_editor->saving() || m_editor->saveFailed()))
        keepEdits(m_editor);
    handOverKept(keeperKey());
    // Status changes under way, and those waiting behind them, are still sent.
    for (const StatusRun &run : std::as_const(m_statusRuns))
        if (run.write)
            run.write->outlive(this);
    ActionItemEditorModel *editor = m_editor;
    m_editor = nullptr;
    dropEditor(editor);
}

void ActionItemsPageModel::setSaveKeeper(SaveKeeper *keeper)
{
    if (!m_keeper.setKeeper(keeper))
        return;
    emit saveKeeperChanged();
    reclaimKept();
}

bool ActionItemsPageModel::ownsKept(const SaveKeeper::Key &key) const
{
    const SaveKeeper::Key board = keeperKey();
    return key.userId == board.userId && key.teamId == board.teamId &&
           (key.kind == board.kind || key.kind == statusKind());
}

SaveKeeper::Key ActionItemsPageModel::statusKey(const QString &team, const QString &itemId) const
{
    const AuthManager *session = auth();
    return {session && session->user() ? session->user()->id : QString(), team, statusKind(),
            itemId};
}

void ActionItemsPageModel::setNavigator(Navigator *navigator)
{
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}

ActionItemsPageModel::BoardContent ActionItemsPageModel::content() const
{
    if (m_loading && m_items.isEmpty())
        return BoardContent::ShowSpinner;
    if (m_items.isEmpty() && !m_error.isEmpty())
        return BoardContent::ShowFailure;
    return m_anyVisible ? BoardContent::ShowBoard : BoardContent::ShowEmpty;
}

void ActionItemsPageModel::setFilter(std::optional<QString> Rules::Filters::*field,
                                     const QString &value)
{
    const std::optional<QString> next = filterValue(value);
    if (m_filters.*field == next)
        return;
    m_filters.*field = next;
    rearrange();
    followOptions(false);
    emit filtersChanged();
}

void ActionItemsPageModel::setMeetingFilter(const QString &id)
{
    setFilter(&Rules::Filters::meeting, id);
}

void ActionItemsPageModel::setAssigneeFilter(const QString &key)
{
    setFilter(&Rules::Filters::assignee, key);
}

void ActionItemsPageModel::setOwnerFilter(const QString &name)
{
    setFilter(&Rules::Filters::owner, name);
}

void ActionItemsPageModel::setStatusFilter(const QString &status)
{
    setFilter(&Rules::Filters::status, status);
}

void ActionItemsPageModel::setBoardView(BoardView view)
{
    if (m_view == view)
        return;
    m_view = view;
    rearrange(false);
    followOptions(false);
    emit filtersChanged();
}

ActionItemsPageModel::OptionLists
ActionItemsPageModel::OptionLists::of(const QList<ActionItem> &items)
{
    return {Rules::meetingOptions(items), Rules::assigneeOptions(items),
            Rules::ownerOptions(items)};
}

const ActionItemsPageModel::OptionLists &ActionItemsPageModel::options() const
{
    if (!m_options)
        m_options = OptionLists::of(m_items);
    return *m_options;
}

QString ActionItemsPageModel::meetingFilterLabel() const
{
    return Rules::meetingFilterLabel(m_filters.meeting, options().meetings);
}

QString ActionItemsPageModel::assigneeFilterLabel() const
{
    return Rules::assigneeFilterLabel(m_filters.assignee, options().assignees);
}

QString ActionItemsPageModel::ownerFilterLabel() const
{
    return Rules::ownerFilterLabel(m_filters.owner);
}

QString ActionItemsPageModel::statusFilterLabel() const
{
    return Rules::statusFilterLabel(m_filters.status);
}

void ActionItemsPageModel::toggleFilter(OpenFilter filter)
{
    m_openFilter = m_openFilter == filter ? OpenFilter::NoFilter : filter;
    rebuildOptions();
    emit openFilterChanged();
}

void ActionItemsPageModel::closeFilter()
{
    if (m_openFilter == OpenFilter::NoFilter)
        return;
    m_openFilter = OpenFilter::NoFilter;
    emit openFilterChanged();
}

void ActionItemsPageModel::followOptions(bool itemsChanged)
{
    if (itemsChanged)
        m_options.reset();
    // An open dropdown shows the lists and the current choice as they are now, not as they were
    // when it opened (items that arrive while it is open are listed).
    if (m_openFilter != OpenFilter::NoFilter)
        rebuildOptions();
    emit optionsChanged();
}

void ActionItemsPageModel::rebuildOptions()
{
    using Choice = ActionItemChoices::Choice;
    QList<Choice> choices;
    auto all = [&](const std::optional<QString> &filter) {
        choices.append({QString(), u"All"_s, {}, {}, !filter});
    };
    switch (m_openFilter) {
    case OpenFilter::NoFilter:
        break;
    case OpenFilter::MeetingFilter:
        // The meetings scroll under an "All" of their own, fixed above them.
        for (const Rules::MeetingOption &o : options().meetings)
            choices.append({o.id, o.title, {}, {}, m_filters.meeting == o.id});
        break;
    case OpenFilter::AssigneeFilter:
        all(m_filters.assignee);
        for (const Rules::AssigneeOption &o : options().assignees)
            choices.append({o.key, o.label, {}, {}, m_filters.assignee == o.key});
        break;
    case OpenFilter::OwnerFilter:
        all(m_filters.owner);
        for (const QString &name : options().owners)
            choices.append({name, name, {}, {}, m_filters.owner == name});
        break;
    case OpenFilter::StatusFilter:
        all(m_filters.status);
        for (const Rules::StatusOption &o : Rules::statusOptions())
            choices.append({o.value, o.label, {}, {}, m_filters.status == o.value});
        break;
    case OpenFilter::ViewFilter:
        choices.append({u"meeting"_s, u"By meeting"_s, {}, {}, m_view == BoardView::ByMeeting});
        choices.append({u"all"_s, u"All tasks"_s, {}, {}, m_view == BoardView::AllTasks});
        break;
    }
    m_filterOptions->replace(std::move(choices));
}

void ActionItemsPageModel::chooseOption(const QString &key)
{
    switch (m_openFilter) {
    case OpenFilter::NoFilter:
        return;
    case OpenFilter::MeetingFilter:
        setMeetingFilter(key);
        break;
    case OpenFilter::AssigneeFilter:
        setAssigneeFilter(key);
        break;
    case OpenFilter::OwnerFilter:
        setOwnerFilter(key);
        break;
    case OpenFilter::StatusFilter:
        setStatusFilter(key);
        break;
    case OpenFilter::ViewFilter:
        setBoardView(key == "all"_L1 ? BoardView::AllTasks : BoardView::ByMeeting);
        break;
    }
    closeFilter();
}

void ActionItemsPageModel::toggleCollapsed(const QString &groupId)
{
    if (!m_collapsed.remove(groupId))
        m_collapsed.insert(groupId);
    rearrange();
}

void ActionItemsPageModel::rearrange(bool inPlace)
{
    // The rows point into the items and keep them while they show them.
    const QList<ActionItem> &items = m_items;
    const QList<const ActionItem *> visible = Rules::filteredRefs(items, m_filters);
    m_anyVisible = !visible.isEmpty();
    if (m_view == BoardView::AllTasks)
        m_rows->showFlat(visible, items, inPlace);
    else
        m_rows->showGroups(Rules::groupRefs(visible, &m_dateLabels), m_collapsed, items, m_meetings,
                           inPlace);
    emit boardChanged();
}

void ActionItemsPageModel::setItems(QList<ActionItem> items, bool statusOnly)
{
    // One item per id, as first listed: every lookup by id (a status change, a refresh, a link)
    // acts on the first, so a later copy could only show what those never change.
    dropRepeatedKeys(items, [](const ActionItem &item) { return item.id; });
    for (ActionItem &item : items)
        if (Rules::cutForBoard(item))
            m_cut.insert(item.id);
    showItems(Rules::sorted(std::move(items)), statusOnly, std::nullopt);
}

ActionItemsPageModel::Loaded ActionItemsPageModel::arranged(QList<ActionItem> items,
                                                            QList<Review> reviews)
{
    Loaded loaded;
    dropRepeatedKeys(items, [](const ActionItem &item) { return item.id; });
    // Copied out whole while the decoded lists stay, then those go (see `own`).
    QList<ActionItem> held;
    held.reserve(items.size());
    for (const ActionItem &item : std::as_const(items)) {
        ActionItem copy = item;
        const bool cut = Rules::cutForBoard(copy);
        ownAllButText(copy);
        if (cut)
            loaded.cut.insert(copy.id);
        else
            own(copy.text);
        held.append(std::move(copy));
    }
    loaded.reviews.reserve(reviews.size());
    for (const Review &review : std::as_const(reviews)) {
        Review kept = Rules::speakersOnly(review);
        ownTexts(kept);
        const QString id = kept.id;
        loaded.reviews.insert(id, std::move(kept)); // a later copy replaces an earlier one
    }
    items = {};
    reviews = {};
    loaded.items = Rules::sorted(std::move(held));
    loaded.options = OptionLists::of(loaded.items);
    return loaded;
}

void ActionItemsPageModel::showItems(QList<ActionItem> items, bool statusOnly,
                                     std::optional<OptionLists> options)
{
    m_items = std::move(items);
    rearrange();
    // The labels read the option lists of the items.
    if (!statusOnly) {
        m_options = std::move(options);
        followOptions(false);
        return;
    }
    // A status change reorders the items, and a meeting's or an assignee's first item names its
    // option; no filter changed, so the board keeps its place.
    m_options.reset();
    if (m_openFilter != OpenFilter::NoFilter)
        rebuildOptions();
    // Of the labels only the meeting's and the assignee's read the options, and only while they
    // filter: otherwise none can have changed.
    if (m_filters.meeting || m_filters.assignee)
        emit optionsChanged();
}

void ActionItemsPageModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
    emit boardChanged(); // what the board shows follows
}

void ActionItemsPageModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit boardChanged();
}

const ActionItem *ActionItemsPageModel::find(const QString &id) const
{
    for (const ActionItem &item : m_items)
        if (item.id == id)
            return &item;
    return nullptr;
}

void ActionItemsPageModel::reload()
{
    loadThenOpenSelected();
}

void ActionItemsPageModel::clearData()
{
    m_items.clear();
    m_cut.clear();
    m_reviews.clear();
    m_meetings.reset();
    rearrange();
    followOptions(true);
}

QCoro::Task<void> ActionItemsPageModel::loadThenOpenSelected()
{
    QPointer<ActionItemsPageModel> self(this);
    const QString team = activeTeamId();
    consumeMeetingLink();
    co_await load();
    // A load overtaken by a workspace switch leaves the item link to the new workspace's load.
    if (self && activeTeamId() == team)
        consumeSelectedItemLink();
}

void ActionItemsPageModel::consumeMeetingLink()
{
    if (!m_navigator || m_navigator->actionItemsMeetingFilter().isEmpty())
        return;
    const QString meeting = m_navigator->actionItemsMeetingFilter();
    setMeetingFilter(meeting);
    m_navigator->setActionItemsMeetingFilter(QString());
}

void ActionItemsPageModel::consumeSelectedItemLink()
{
    if (!m_navigator || m_navigator->actionItemsSelectedItemId().isEmpty())
        return;
    const QString id = m_navigator->actionItemsSelectedItemId();
    m_navigator->setActionItemsSelectedItemId(QString());
    if (const ActionItem *item = find(id))
        openEditor(*item, QString());
}

QCoro::Task<void> ActionItemsPageModel::load()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    if (team != teamId())
        setTeamId(team); // drops the old workspace's loads and data
    if (m_loadedTeam != team) {
        // The other workspace's unsaved edits wait for its next board.
        handOverKept(keeperKey());
        m_loadedTeam = team;
        clearData();
    }
    setLoading(m_items.isEmpty());
    setError(QString());
    QPointer<ActionItemsPageModel> self(this);
    const Token token = beginLoad();
    APIClient *client = api();
    const std::optional<double> firstPage;
    const std::optional<QString> anyStatus;
    // The meetings only dress the items: without them the board still shows, but a failed items
    // request withdraws them so its error is not held back.
    const RequestGroup group;
    auto meetings = quietly(
        client->meetings().listReviews(team, firstPage, {}, {}, {}, {}, group.cancellation()));
    std::optional<QList<ActionItem>> items =
        co_await group.run(client->actionItems().getActionItems(team, anyStatus));
    // The meetings request ends before this load does, whatever became of the items.
    std::optional<ReviewsPage> reviews = co_await std::move(meetings);
    if (!self || !applies(token))
        co_return;
    if (const std::exception_ptr failure = group.failure()) {
        const FailureText text = describeFailure(failure);
        failLoad(token, failure);
        if (text.isCancelled)
            co_return;
        setError(text.message);
        setLoading(false);
        co_return;
    }
    if (team != activeTeamId())
        co_return;
    QList<Review> listed = reviews ? std::move(reviews->reviews) : QList<Review>();
    Loaded loaded;
    // A board of thousands of items takes the window a good part of a second to arrange.
    if (items->size() + listed.size() < WorkedApart::entries) {
        loaded = arranged(std::move(*items), std::move(listed));
    } else {
        loaded = co_await QtConcurrent::run(&ActionItemsPageModel::arranged, std::move(*items),
                                            std::move(listed));
        if (!self || !applies(token) || team != activeTeamId()) {
            WorkedApart::letGo(std::move(loaded));
            co_return;
        }
    }
    QHash<QString, Review> reviewsBefore = std::exchange(m_reviews, std::move(loaded.reviews));
    ActionItemBoardRows::Meetings meetingsBefore =
        std::exchange(m_meetings, std::make_shared<const QHash<QString, Review>>(m_reviews));
    QList<ActionItem> itemsBefore = m_items;
    m_cut = std::move(loaded.cut);
    showItems(std::move(loaded.items), false, std::move(loaded.options));
    // The rows no longer hold what they showed before: it goes apart.
    letGo(std::move(reviewsBefore), std::move(meetingsBefore), std::move(itemsBefore));
    joinRunning();
    setLoading(false);
    finishLoad(token, m_items.isEmpty());
    reclaimKept();
}

QCoro::Task<void> ActionItemsPageModel::updateStatus(ActionItem item, QString status)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    std::optional<QString> previous;
    for (ActionItem &listed : m_items) {
        if (listed.id == item.id) {
            previous = listed.status;
            listed.status = status;
            break;
        }
    }
    // Handed over, not copied: the items changed here are the only copy, and sorting them then
    // moves them instead of copying every one of them again.
    if (previous)
        setItems(std::move(m_items), true);
    // The item's change on its way goes first; this one follows it (the newest only).
    if (const StatusRun run = m_statusRuns.value(item.id); run.write && run.write->isSaving()) {
        run.write->wait(status);
        co_return;
    }
    // A change goes only to the account it was made in: a sign-out or an account switch ends
    // that session's work, and the changes waiting with it are not sent.
    const AuthManager *session = auth();
    const Cancellation sessionWork = session ? session->sessionWork() : nullptr;
    QPointer<StatusWrite> write = new StatusWrite(item.text, this);
    m_statusRuns.insert(item.id, {write, team, sessionWork});
    watchSession(sessionWork);
    write->begin(m_keeper.keeper(), statusKey(team, item.id));
    write->setHeld(previous);
    ++m_savingCount;
    emit savingCountChanged();
    QPointer<ActionItemsPageModel> self(this);
    QPointer<APIClient> client = api();
    const QString itemId = item.id;
    const std::optional<qint64> sortOrder = item.sortOrder.value_or(0);
    // What the service holds: the status before the first change, then each one it took.
    std::optional<QString> confirmed = previous;
    QString failure;
    for (;;) {
        // The page may be gone: what waits is still sent, with the client it started with.
        if (!client || (sessionWork && sessionWork->isCancelled())) {
            failure = u"Could not update action item"_s;
            break;
        }
        write->setLast(status);
        try {
            co_await client->actionItems().patchActionItem(team, itemId, status, sortOrder);
        } catch (...) {
            // Never empty: an empty failure reads as a change that stuck.
            failure =
                describeAnswerFailure(std::current_exception(), u"Could not update action item"_s);
        }
        if (!write)
            co_return; // the program ends
        if (!failure.isEmpty())
            break;
        confirmed = status;
        write->setHeld(confirmed);
        const std::optional<QString> next = write->takeWaiting();
        if (!next || *next == status)
            break;
        status = *next;
    }
    // A change waiting behind a refused one is not sent: the item goes back with it.
    const std::optional<QString> dropped = write->takeWaiting();
    write->end(failure);
    if (!self)
        co_return; // the keeper has it, and gives a failure to the next board
    // A run whose session ended was taken off the board then: nothing of it shows any more.
    const bool shown = m_statusRuns.value(itemId).write == write;
    if (shown)
        m_statusRuns.remove(itemId);
    delete write.get();
    if (!shown)
        co_return;
    --m_savingCount;
    emit savingCountChanged();
    if (failure.isEmpty())
        co_return;
    // Only this item goes back, to what the service holds, and only while it still shows a
    // change of this run.
    if (confirmed && team == m_loadedTeam) {
        for (ActionItem &listed : m_items) {
            if (listed.id == itemId && (listed.status == status || listed.status == dropped)) {
                listed.status = *confirmed;
                setItems(m_items, true);
                break;
            }
        }
    }
    // A change refused after a workspace switch is not the shown workspace's failure.
    if (team == activeTeamId())
        setError(failure);
}

void ActionItemsPageModel::joinRunning()
{
    if (!m_keeper.keeper())
        return;
    bool changed = false;
    // Read as constant: the list is shared with the board's rows, and only an item that changes
    // is written (a board of thousands is not copied to look at it).
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ActionItem &listed = m_items.at(i);
        StatusRun run = m_statusRuns.value(listed.id);
        if (!run.write || !run.write->isSaving()) {
            const SaveKeeper::Key key = statusKey(m_loadedTeam, listed.id);
            const AuthManager *session = auth();
            run = {m_keeper.join<QString>(key,
                                          [this](StatusWrite *ended) { joinedStatusEnded(ended); }),
                   m_loadedTeam, session ? session->sessionWork() : nullptr};
            if (!run.write)
                continue;
            watchSession(run.session);
            m_statusRuns.insert(listed.id, run);
            ++m_savingCount;
            emit savingCountChanged();
        }
        // The service is read while the change runs: the item shows what the change leaves.
        if (const std::optional<QString> newest = run.write->newest();
            newest && run.team == m_loadedTeam && listed.status != *newest) {
            m_items[i].status = *newest;
            changed = true;
        }
    }
    if (changed)
        setItems(std::move(m_items), true);
}

void ActionItemsPageModel::watchSession(const Cancellation &session)
{
    if (session)
        connect(session.get(), &RequestCancellation::cancelled, this,
                &ActionItemsPageModel::leaveEndedSessions, Qt::UniqueConnection);
}

// A sign-out or an account switch: the changes of the session that ended still end on their own
// (what waits behind them is not sent), but the board of the next session shows none of them:
// not their status, not "Saving...", not how they end.
void ActionItemsPageModel::leaveEndedSessions()
{
    const qsizetype left =
        m_statusRuns.removeIf([](const QHash<QString, StatusRun>::iterator &run) {
            return run->session && run->session->isCancelled();
        });
    if (left == 0)
        return;
    m_savingCount -= int(left);
    emit savingCountChanged();
}

void ActionItemsPageModel::joinedStatusEnded(StatusWrite *write)
{
    const QString itemId = write->key().subject;
    if (m_statusRuns.value(itemId).write != write)
        return;
    m_statusRuns.remove(itemId);
    --m_savingCount;
    emit savingCountChanged();
    // Refused: the item goes back to what the service holds (the keeper gave the board why).
    if (!write->saveFailed() || !write->held() || write->key().teamId != m_loadedTeam)
        return;
    for (ActionItem &listed : m_items) {
        if (listed.id == itemId) {
            listed.status = *write->held();
            setItems(std::move(m_items), true);
            return;
        }
    }
}

void ActionItemsPageModel::applySplit(const ActionItem &source, const ActionItem &created)
{
    setItems(Rules::sorted(ActionEvidenceRules::applyingSplit(
        m_items, source, created, [](const ActionItem &item) { return item.id; })));
}

void ActionItemsPageModel::applyRefresh(const ActionItem &item)
{
    for (ActionItem &listed : m_items) {
        if (listed.id == item.id) {
            listed = item;
            setItems(m_items);
            return;
        }
    }
}

void ActionItemsPageModel::toggleItem(const QString &itemId)
{
    if (m_savingCount > 0)
        return; // the checkboxes wait while any change runs
    if (const ActionItem *item = find(itemId))
        updateStatus(*item, Rules::toggledStatus(item->status));
}

void ActionItemsPageModel::toggleDismissed(const QString &itemId)
{
    if (const ActionItem *item = find(itemId))
        updateStatus(*item, Rules::dismissToggledStatus(item->status));
}

void ActionItemsPageModel::openItem(const QString &itemId)
{
    if (const ActionItem *item = find(itemId))
        openEditor(*item, QString());
}

void ActionItemsPageModel::openCreate(const QString &meetingId)
{
    openEditor(std::nullopt, meetingId);
}

void ActionItemsPageModel::closeEditor()
{
    if (!m_editorOpen)
        return;
    m_editorOpen = false;
    if (m_editor)
        m_editor->close();
    if (m_editor && (m_editor->saving() || m_editor->saveFailed()))
        keepEdits(m_editor);
    emit editorChanged();
}

void ActionItemsPageModel::openMeeting(const QString &uriId)
{
    if (m_navigator && !uriId.isEmpty())
        m_navigator->openMeetingId(uriId);
}

void ActionItemsPageModel::openEditor(const std::optional<ActionItem> &item,
                                      const QString &presetMeeting)
{
    ActionItemEditorModel *previous = m_editor;
    if (previous)
        previous->close();
    auto *editor = new ActionItemEditorModel(api(), auth(), m_navigator, item, presetMeeting, this);
    if (item && m_cut.contains(item->id))
        editor->readItemWhole();
    m_editor = editor;
    m_editorOpen = true;
    watchSave(editor);
    connect(editor, &ActionItemEditorModel::splitApplied, this,
            [this, editor](const ActionItem &source, const ActionItem &created) {
                applySplit(source, created);
                editor->setItem(source);
            });
    connect(editor, &ActionItemEditorModel::sourceRefreshed, this,
            [this, editor](const ActionItem &source) {
                applyRefresh(source);
                editor->setItem(source);
            });
    connect(editor, &ActionItemEditorModel::splitReported, this, [this] { load(); });
    editor->loadContext();
    emit editorChanged();
    // The views have turned to the new editor: the old one may go.
    dropEditor(previous);
}

void ActionItemsPageModel::watchSave(ActionItemEditorModel *editor)
{
    connect(editor, &ActionItemEditorModel::saved, this, [this, editor] {
        if (editor->savedItem())
            applySaved(*editor->savedItem());
        if (m_editor == editor)
            closeEditor();
        load();
    });
    connect(editor, &PendingSave::saveEnded, this, [this, editor] { saveEnded(editor); });
}

void ActionItemsPageModel::saveEnded(ActionItemEditorModel *editor)
{
    if (editor->saveFailed()) {
        // The open editor shows its own failure; a closed one's is listed.
        if (m_editor != editor || !m_editorOpen)
            keepEdits(editor);
        else
            updateUnsaved();
        return;
    }
    forgetKept(editor);
    if (editor != m_editor)
        editor->deleteLater();
}

void ActionItemsPageModel::applySaved(const ActionItem &item)
{
    QList<ActionItem> items = m_items;
    bool listed = false;
    for (ActionItem &entry : items) {
        if (entry.id == item.id) {
            entry = item;
            listed = true;
            break;
        }
    }
    if (!listed)
        items.append(item);
    setItems(std::move(items));
}

void ActionItemsPageModel::keepEdits(ActionItemEditorModel *editor)
{
    for (const Kept &kept : std::as_const(m_kept))
        if (kept.editor == editor) {
            updateUnsaved();
            return;
        }
    m_kept.append({editor, QString::number(++m_keptSerial)});
    updateUnsaved();
}

ActionItemEditorModel *ActionItemsPageModel::keptEditor(const QString &key) const
{
    for (const Kept &kept : m_kept)
        if (kept.key == key)
            return kept.editor;
    return nullptr;
}

void ActionItemsPageModel::forgetKept(ActionItemEditorModel *editor)
{
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        if (m_kept.at(i).editor == editor || m_kept.at(i).editor.isNull()) {
            m_kept.removeAt(i);
            break;
        }
    }
    updateUnsaved();
}

void ActionItemsPageModel::updateUnsaved()
{
    if (m_closing)
        return;
    QList<ActionItemChoices::Choice> rows;
    for (const Kept &kept : std::as_const(m_kept)) {
        const ActionItemEditorModel *editor = kept.editor;
        if (!editor || !editor->saveFailed())
            continue;
        const QString title = editor->saveTitle();
        rows.append({kept.key, title.isEmpty() ? u"Untitled task"_s : title, editor->error(),
                     QString(), editor->saving()});
    }
    m_unsaved->replace(std::move(rows));
}

void ActionItemsPageModel::retryUnsaved(const QString &key)
{
    if (ActionItemEditorModel *editor = keptEditor(key); editor && !editor->saving()) {
        editor->save();
        updateUnsaved();
    }
}

void ActionItemsPageModel::discardUnsaved(const QString &key)
{
    ActionItemEditorModel *editor = keptEditor(key);
    if (!editor || editor->saving())
        return;
    forgetKept(editor);
    if (editor == m_editor) {
        // Closed, or it would be listed: no view reads it any more.
        m_editor = nullptr;
        emit editorChanged();
    }
    editor->deleteLater();
}

void ActionItemsPageModel::openUnsaved(const QString &key)
{
    ActionItemEditorModel *editor = keptEditor(key);
    if (!editor || editor == m_editor)
        return;
    ActionItemEditorModel *previous = m_editor;
    forgetKept(editor);
    m_editor = editor;
    m_editorOpen = true;
    emit editorChanged();
    dropEditor(previous);
}

SaveKeeper::Key ActionItemsPageModel::keeperKey() const
{
    const AuthManager *session = auth();
    const QString user = session && session->user() ? session->user()->id : QString();
    return {user, m_loadedTeam, u"action-item"_s, QString()};
}

void ActionItemsPageModel::handOverKept(const SaveKeeper::Key &key)
{
    if (!m_keeper.keeper() || key.userId.isEmpty() || key.teamId.isEmpty())
        return;
    const QList<Kept> kept = std::exchange(m_kept, {});
    for (const Kept &entry : kept) {
        ActionItemEditorModel *editor = entry.editor;
        if (!editor)
            continue;
        editor->disconnect(this);
        if (m_editor == editor) {
            m_editor = nullptr;
            m_editorOpen = false;
            if (!m_closing)
                emit editorChanged();
        }
        if (!m_keeper.keeper()->keep(editor, key))
            editor->deleteLater();
    }
    updateUnsaved();
}

void ActionItemsPageModel::reclaimKept()
{
    const SaveKeeper::Key key = keeperKey();
    SaveKeeper *keeper = m_keeper.keeper();
    if (!keeper || key.userId.isEmpty() || key.teamId.isEmpty())
        return;
    // A status change a closed board could not send: the board shows what the service holds,
    // and says the change did not stick.
    QString refused;
    for (PendingSave *save : keeper->reclaim({key.userId, key.teamId, statusKind(), QString()})) {
        refused = save->saveError();
        save->deleteLater();
    }
    if (!refused.isEmpty())
        m_keptRefusal = refused;
    // Said once the board shows what the service holds: a load under way would clear it.
    if (!m_keptRefusal.isEmpty() && !busy())
        setError(std::exchange(m_keptRefusal, QString()));
    for (PendingSave *save : keeper->reclaim(key)) {
        auto *editor = qobject_cast<ActionItemEditorModel *>(save);
        if (!editor) {
            save->deleteLater();
            continue;
        }
        editor->setParent(this);
        watchSave(editor);
        keepEdits(editor);
    }
}

void ActionItemsPageModel::dropEditor(ActionItemEditorModel *editor)
{
    if (!editor)
        return;
    for (const Kept &kept : std::as_const(m_kept))
        if (kept.editor == editor)
            return; // the kept list has it
    if (editor->saving() || editor->saveFailed()) {
        keepEdits(editor);
        return;
    }
    editor->deleteLater();
}
