/*
 * Runs the editor's asynchronous work as coroutines that copy what they need, wait for the
 * service, and check that the model still exists before they touch its fields again. loadContext
 * fills the fields and the choice lists, the setters change single fields and signal them, and
 * saveNow turns a snapshot of the fields into a create or update request. Contact searches are
 * tied to a generation counter that typing and closing advance, so a late answer is recognised and
 * dropped.
 */
#include "ActionItemEditorModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "API/ActionItemsApi.h"
#include "API/MeetingsApi.h"
#include "Auth/AuthManager.h"
#include "MivraModelText/ModelText.h"
#include "Models/RowList.h"

using namespace Qt::StringLiterals;
namespace Rules = ActionItemsRules;

namespace {

constexpr int kContactSearchDelayMs = 150;
// The meetings an item may be linked to: those with a recording.
const auto kLinkableStatuses = u"recorded,transcribing,transcribed,analyzing,ready"_s;

// Turns an exception into an empty result, so callers treat a failed read as missing data. The
// task is taken by value and so lives in this coroutine's frame until the read ends.
template <typename T> QCoro::Task<std::optional<T>> quietRead(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
    }
    co_return std::nullopt;
}

// Casts by number, so both enums must keep their modes in the same order: a mode inserted in one
// alone would save the wrong kind of assignee. fillFields casts the other way and relies on the
// same match.
Rules::AssigneeMode toRules(ActionItemEditorModel::AssigneeMode mode)
{
    return static_cast<Rules::AssigneeMode>(static_cast<int>(mode));
}

} // namespace

ActionItemEditorModel::ActionItemEditorModel(APIClient *api, AuthManager *auth,
                                             Navigator *navigator, std::optional<ActionItem> item,
                                             const QString &presetMeeting, QObject *parent)
    : PendingSave(parent), m_api(api), m_auth(auth), m_item(std::move(item)),
      m_meetings(new ActionItemChoices(this)), m_members(new ActionItemChoices(this)),
      m_results(new ActionItemChoices(this))
{
    // Starting a single-shot timer again restarts its countdown, so a burst of typing leads to one
    // search. The lambda reads the query and the generation when the timer fires, not when it was
    // started.
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(kContactSearchDelayMs);
    connect(&m_searchDelay, &QTimer::timeout, this,
            [this] { searchContacts(m_searchGeneration, ModelText::trimSpacesAndTabs(m_query)); });
    // An existing item brings its own meeting through fillFields, so the preset counts only for a
    // new one.
    if (!presetMeeting.isEmpty() && !m_item)
        m_reviewId = presetMeeting;
    // The evidence signals are passed on as the editor's own, so a listener needs to connect to
    // the editor alone.
    if (m_item) {
        m_evidence = new ActionItemEvidenceModel(api, auth, navigator, this);
        connect(m_evidence, &ActionItemEvidenceModel::split, this,
                &ActionItemEditorModel::splitApplied);
        connect(m_evidence, &ActionItemEvidenceModel::refreshed, this,
                &ActionItemEditorModel::sourceRefreshed);
        connect(m_evidence, &ActionItemEvidenceModel::splitDone, this,
                &ActionItemEditorModel::splitReported);
    }
}

// Empty without an account manager or an active team; loadContext and saveNow then return at once,
// and a contact search ends with no results.
QString ActionItemEditorModel::teamId() const
{
    return m_auth ? m_auth->activeTeamId().value_or(QString()) : QString();
}

void ActionItemEditorModel::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    // canSave depends on the title but notifies through stateChanged, so the answer is compared
    // before and after the change and signalled only when it flips.
    const bool could = canSave();
    m_title = title;
    emit fieldsChanged();
    if (could != canSave())
        emit stateChanged();
}

void ActionItemEditorModel::setDescriptionText(const QString &text)
{
    if (m_description == text)
        return;
    m_description = text;
    emit fieldsChanged();
}

// The fallback text also stands for a linked meeting whose id m_meetingList does not hold, as is
// the case before loadContext has filled the list.
QString ActionItemEditorModel::meetingTitle() const
{
    if (m_reviewId)
        if (std::optional<QString> title = meetingTitleOf(*m_reviewId))
            return *title;
    return u"No linked meeting"_s;
}

std::optional<QString> ActionItemEditorModel::meetingTitleOf(const QString &id) const
{
    for (const Rules::MeetingChoice &choice : m_meetingList)
        if (choice.id == id)
            return choice.title;
    return std::nullopt;
}

void ActionItemEditorModel::selectMeeting(const QString &id)
{
    // An empty id becomes an empty optional, so "no meeting" has a single form for the comparison
    // here and for the save.
    const std::optional<QString> next = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    if (m_reviewId == next)
        return;
    m_reviewId = next;
    m_meetings->setCurrent(id);
    emit fieldsChanged();
}

void ActionItemEditorModel::updateMeetingChoices()
{
    QList<ActionItemChoices::Choice> choices;
    for (const Rules::MeetingChoice &m : std::as_const(m_meetingList))
        choices.append({m.id, m.title, {}, {}, m_reviewId == m.id});
    m_meetings->replace(std::move(choices));
}

void ActionItemEditorModel::setAssigneeMode(AssigneeMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit fieldsChanged();
}

// Stores a copy of the member, so the choice outlasts a reload of the list; an id that is not in
// the list changes nothing. The mode is left alone, and saveNow uses the member only in Member
// mode.
void ActionItemEditorModel::selectMember(const QString &id)
{
    for (const TeamMemberUser &member : std::as_const(m_memberList)) {
        if (member.id == id) {
            m_member = member;
            m_members->setCurrent(id);
            emit fieldsChanged();
            return;
        }
    }
}

void ActionItemEditorModel::setLabelText(const QString &text)
{
    if (m_label == text)
        return;
    m_label = text;
    emit fieldsChanged();
}

bool ActionItemEditorModel::noContactsFound() const
{
    return !m_searching && m_found.isEmpty() && !m_contact &&
           !ModelText::trimSpacesAndTabs(m_query).isEmpty();
}

void ActionItemEditorModel::setContactQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    // Whatever runs now answers an older query.
    ++m_searchGeneration;
    m_searchDelay.stop();
    // The search just outdated returns before it would reset m_searching, so a blank query has to
    // reset it here.
    if (ModelText::trimSpacesAndTabs(query).isEmpty()) {
        m_found.clear();
        m_results->replace({});
        m_searching = false;
    } else {
        // Set before the timer fires, so the pause before the request already counts as searching
        // and noContactsFound stays false. Earlier results remain listed until the new answer
        // replaces them.
        m_searching = true;
        m_searchDelay.start();
    }
    emit contactSearchChanged();
}

QCoro::Task<void> ActionItemEditorModel::searchContacts(quint64 generation, QString query)
{
    QPointer<ActionItemEditorModel> self(this);
    const QString team = teamId();
    QList<TeamContact> found;
    // Without a team or a client the search goes on with an empty answer, which still ends the
    // searching state below.
    if (!team.isEmpty() && m_api) {
        try {
            found = co_await m_api->account().searchContacts(team, query);
        } catch (...) {
            found.clear(); // no message: the list stays empty
        }
    }
    // Suppose "an" was sent as generation 4 and typing "ann" made it 5: the answer for "an" stops
    // here and leaves both the list and the searching state to generation 5.
    if (!self || generation != m_searchGeneration)
        co_return;
    m_found = found;
    // A contact the service lists twice is offered once.
    dropRepeatedKeys(m_found, [](const TeamContact &contact) { return contact.id; });
    QList<ActionItemChoices::Choice> choices;
    for (const TeamContact &contact : std::as_const(m_found))
        choices.append({contact.id, contact.resolvedName(), contact.email.value_or(QString()),
                        contact.userId ? u"Member"_s : QString(), false});
    m_results->replace(std::move(choices));
    m_searching = false;
    emit contactSearchChanged();
}

void ActionItemEditorModel::pickContact(const QString &id)
{
    for (const TeamContact &contact : std::as_const(m_found)) {
        if (contact.id == id) {
            // The contact is converted before m_found is cleared, because `contact` refers into
            // that list; the return below likewise ends the loop before it would touch the emptied
            // list.
            m_contact = Rules::selectedContact(contact);
            m_found.clear();
            m_results->replace({});
            emit fieldsChanged();
            // This also advances the generation, so a search still running cannot refill the
            // results. It emits nothing when the query is already empty, hence the explicit signal
            // after it.
            setContactQuery(QString());
            emit contactSearchChanged();
            return;
        }
    }
}

void ActionItemEditorModel::clearContact()
{
    if (!m_contact)
        return;
    m_contact.reset();
    emit fieldsChanged();
    // noContactsFound depends on m_contact too and notifies through this signal.
    emit contactSearchChanged();
}

QString ActionItemEditorModel::saveTitle() const
{
    return ModelText::trimSpacesAndTabs(m_title);
}

bool ActionItemEditorModel::canSave() const
{
    return !m_saving && m_whole && Rules::canSave(m_title);
}

void ActionItemEditorModel::setError(const QString &error)
{
    m_error = error;
    emit stateChanged();
}

QCoro::Task<void> ActionItemEditorModel::loadContext()
{
    const QString team = teamId();
    if (team.isEmpty() || !m_api)
        co_return;
    m_loading = true;
    emit stateChanged();
    // A whole item fills the fields before any waiting, so the editor shows it at once; a cut copy
    // has to wait for its full read below.
    if (m_item && m_whole)
        fillFields(*m_item);
    QPointer<ActionItemEditorModel> self(this);
    APIClient *client = m_api;
    const std::optional<double> firstPage;
    const std::optional<QString> linkable = kLinkableStatuses;
    // A QCoro task starts running when it is called, so these reads and the optional third one
    // overlap; the awaits further down only collect their results.
    auto workspace = quietRead(client->account().getTeamDetail(team));
    auto meetings = quietRead(client->meetings().listReviews(team, firstPage, linkable));
    std::optional<QCoro::Task<std::optional<ActionItem>>> wholeRead;
    if (m_item && !m_whole)
        wholeRead.emplace(quietRead(client->actionItems().getActionItem(team, m_item->id)));
    const std::optional<TeamDetail> detail = co_await std::move(workspace);
    const std::optional<ReviewsPage> page = co_await std::move(meetings);
    std::optional<ActionItem> whole;
    if (wholeRead)
        whole = co_await std::move(*wholeRead);
    if (!self || m_closed)
        co_return;
    // wholeRead is set only when m_item was, and nothing in this class empties m_item, so it can
    // be dereferenced. A failed read or a different id leaves m_whole false, which keeps canSave
    // false. The error needs no signal of its own because stateChanged ends the method.
    if (wholeRead) {
        if (whole && whole->id == m_item->id) {
            m_item = std::move(whole);
            m_whole = true;
        } else {
            // The cut copy shows what the item is; saving it would cut the item's text.
            m_error = u"Could not load action item"_s;
        }
        fillFields(*m_item);
    }
    // A failed workspace or meetings read is not reported: the member list is then empty and the
    // meeting choices are built from an empty page.
    m_memberList.clear();
    if (detail)
        m_memberList = detail->users;
    // A member or meeting the service lists twice is offered once.
    dropRepeatedKeys(m_memberList, [](const TeamMemberUser &member) { return member.id; });
    QList<ActionItemChoices::Choice> members;
    for (const TeamMemberUser &member : std::as_const(m_memberList))
        members.append({member.id,
                        member.displayName(),
                        member.email.value_or(QString()),
                        {},
                        m_member && m_member->id == member.id});
    m_members->replace(std::move(members));
    m_meetingList =
        Rules::meetingChoices(page ? page->reviews : QList<Review>(), m_item ? &*m_item : nullptr);
    updateMeetingChoices();
    // Done this late so that the evidence gets the whole item where one was read in place of the
    // cut copy.
    if (m_evidence && m_item)
        m_evidence->setItem(*m_item);
    m_loading = false;
    emit fieldsChanged();
    emit stateChanged();
}

// Overwrites whatever the fields hold, so it belongs to loading only; setItem leaves the fields
// alone. It does not touch m_member, which only selectMember sets. A change of canSave through the
// new title is announced by the stateChanged at the end of loadContext.
void ActionItemEditorModel::fillFields(const ActionItem &item)
{
    const Rules::EditorPrefill fill = Rules::prefill(item);
    m_title = fill.title;
    m_description = fill.description;
    m_reviewId = fill.reviewId;
    m_mode = static_cast<AssigneeMode>(static_cast<int>(fill.mode));
    m_contact = fill.contact;
    m_label = fill.label;
    emit fieldsChanged();
}

// Both marks are needed: the generation stops a contact answer, while m_closed stops loadContext
// after its reads. saveNow looks at neither, so a running save goes on.
void ActionItemEditorModel::close()
{
    m_closed = true;
    ++m_searchGeneration;
    m_searchDelay.stop();
    if (m_evidence)
        m_evidence->close();
}

void ActionItemEditorModel::save()
{
    // Dropping the returned task does not cancel it: a QCoro coroutine runs on to its end, so this
    // can be called like a plain function.
    saveNow();
}

QCoro::Task<void> ActionItemEditorModel::saveNow()
{
    const QString team = teamId();
    // Repeats the conditions of canSave and adds team and client, because retrySave gets here
    // without asking canSave. A call turned away here emits no signal, not even saveEnded.
    if (team.isEmpty() || !m_api || m_saving || !m_whole || !Rules::canSave(m_title))
        co_return;
    // Set before the first wait, so a second call made meanwhile is turned away by the check
    // above.
    m_saving = true;
    m_error.clear();
    emit stateChanged();
    QPointer<ActionItemEditorModel> self(this);
    APIClient *client = m_api;
    // Everything the save sends is read now: typing on while it runs changes nothing sent.
    const AssigneeMode mode = m_mode;
    const std::optional<TeamMemberUser> member = m_member;
    std::optional<QString> contactId;
    if (mode == AssigneeMode::Contact && m_contact)
        contactId = m_contact->id;
    const QString title = m_title, description = m_description, label = m_label;
    const std::optional<QString> reviewId = m_reviewId;
    const std::optional<ActionItem> original = m_item;
    // The meeting's title and the contact are not part of the request; they are kept for sentItem,
    // which builds the saved item locally when it cannot be read back.
    std::optional<QString> meetingTitle;
    if (reviewId)
        meetingTitle = meetingTitleOf(*reviewId);
    std::optional<Rules::SelectedContact> sentContact;
    if (mode == AssigneeMode::Contact)
        sentContact = m_contact;
    std::optional<Rules::SaveFields> sent;
    QString failure;
    QString savedId;
    try {
        // The request names an assignee by contact id, so a chosen member is first looked up as a
        // contact. A failed lookup counts as an empty list. When no contact matches, the error
        // thrown goes to the outer catch before any create or update is sent. With no member
        // chosen the step is skipped and contactId stays empty.
        if (mode == AssigneeMode::Member && member) {
            const QString query = member->email.value_or(QString());
            QList<TeamContact> contacts;
            try {
                contacts = co_await client->account().searchContacts(team, query);
            } catch (...) {
                contacts.clear();
            }
            const std::optional<TeamContact> contact = Rules::contactForMember(*member, contacts);
            if (!contact)
                throw APIError(200, u"no_contact"_s,
                               u"Could not resolve a contact for the selected team member"_s);
            contactId = contact->id;
            sentContact = Rules::selectedContact(*contact);
        }
        const Rules::SaveFields fields =
            Rules::saveFields(title, description, reviewId, toRules(mode), contactId, label);
        sent = fields;
        // An update knows its id beforehand and a create learns it from the answer; both leave it
        // in savedId for the read that follows.
        if (original) {
            ActionItemEdit edit = Rules::editBody(*original, fields);
            savedId = original->id;
            co_await client->actionItems().updateActionItem(team, savedId, std::move(edit));
        } else {
            savedId = co_await client->actionItems().createActionItem(
                team, fields.reviewId, fields.text, fields.description, fields.assigneeContactId,
                fields.assigneeLabel);
        }
    } catch (...) {
        // Never empty: an empty failure reads as saved.
        failure = describeAnswerFailure(std::current_exception(), u"Could not save action item"_s);
    }
    // What was saved, as the service now has it: the board shows and opens that, not the item as
    // it was before. The save stands when only this read fails: the item is then what was sent.
    std::optional<ActionItem> readBack;
    if (failure.isEmpty() && !savedId.isEmpty())
        readBack = co_await quietRead(client->actionItems().getActionItem(team, savedId));
    // m_closed is deliberately not part of this check: a save that outlasts its card still has to
    // record its outcome and emit saveEnded.
    if (!self)
        co_return;
    m_saving = false;
    if (failure.isEmpty()) {
        m_saveFailed = false;
        if (!readBack && sent && !savedId.isEmpty())
            readBack = Rules::sentItem(original, savedId, *sent, sentContact, meetingTitle);
        // Stored before saved() is emitted, so its handlers already find the new item in
        // savedItem(). After a create m_item stays empty, which keeps the constant property
        // `creating` true.
        m_savedItem = readBack;
        if (readBack && m_item && m_item->id == readBack->id)
            m_item = readBack;
        emit saved();
        emit stateChanged();
        emit saveEnded();
        co_return;
    }
    // Set before setError, whose stateChanged then finds both the flag and the message in place.
    // The flag stays true during a retry until a save succeeds.
    m_saveFailed = true;
    setError(failure);
    emit saveEnded();
}

void ActionItemEditorModel::setItem(const ActionItem &item)
{
    if (!m_item || m_item->id != item.id)
        return;
    // The new copy becomes the original that the next save hands to editBody; a save already
    // running keeps the one it copied at its start.
    m_item = item;
    if (m_evidence)
        m_evidence->setItem(item);
    emit itemChanged();
}
