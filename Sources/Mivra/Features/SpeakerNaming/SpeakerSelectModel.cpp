/*
 * Drives a speaker picker over one MeetingDetailModel: openFor copies the chosen block, typing
 * narrows the local lists at once and schedules a contact search, and a choice becomes an
 * Operation that run carries out. The lists come from rebuild, which also runs when the meeting's
 * suggestions, members or transcript metadata change. Contacts take their own path through
 * contactsChanged. A generation counter decides which search may still deliver, and a busy flag
 * lets one operation run at a time. setDetail must come first, and the choices do nothing until
 * openFor has succeeded.
 */
#include "Features/SpeakerNaming/SpeakerSelectModel.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

SpeakerSelectModel::SpeakerSelectModel(QObject *parent)
    : QObject(parent), m_speakerRows(new RowList<SpeakerPickRow>(this)),
      m_memberRows(new RowList<PersonPickRow>(this)),
      m_contactRows(new RowList<PersonPickRow>(this))
{
    // The contact rows follow the newest search.
    connect(this, &SpeakerSelectModel::contactsChanged, this, [this] {
        // Connected in the constructor, before outside listeners can be, so the rows are already
        // current when those hear the same signal. The signal also announces a change of the
        // searching flag alone, and then the rows are refilled from the same contacts.
        QList<PersonPickRow> rows;
        for (const TeamContact &c : std::as_const(m_contacts))
            rows.append(PersonPickRow{c.id, c.resolvedName(), c.email.value_or(QString()),
                                      c.email.has_value(), c.userId.has_value()});
        m_contactRows->setRows(std::move(rows));
    });
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(150);
    // The generation is read when the timer fires. That is the newest one, since each step that
    // raises it also stops the timer.
    connect(&m_searchTimer, &QTimer::timeout, this,
            [this] { search(m_searchGeneration, m_input.trimmed()); });
}

SpeakerSelectModel::~SpeakerSelectModel() = default;

void SpeakerSelectModel::setDetail(MeetingDetailModel *detail)
{
    if (m_detail == detail)
        return;
    // The connections have two senders, the meeting and its transcript document, so they are kept
    // one by one and cut one by one.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // Closing before the switch raises the generation, so a contact search still running for the
    // old meeting cannot land in the new one.
    close();
    m_detail = detail;
    if (m_detail) {
        m_connections.append(connect(m_detail, &MeetingDetailModel::speakerSuggestionsChanged, this,
                                     &SpeakerSelectModel::rebuild));
        m_connections.append(connect(m_detail, &MeetingDetailModel::teamMembersChanged, this,
                                     &SpeakerSelectModel::rebuild));
        m_connections.append(connect(m_detail->transcriptDocument(),
                                     &TranscriptDocument::metadataChanged, this,
                                     &SpeakerSelectModel::rebuild));
        // The picker belongs to the editing of this meeting's transcript.
        m_connections.append(
            connect(m_detail, &MeetingDetailModel::editingTranscriptChanged, this, [this] {
                // The signal comes for both directions of the change, and only the end of editing
                // closes the picker.
                if (m_detail && !m_detail->isEditingTranscript())
                    close();
            }));
        m_connections.append(connect(m_detail, &MeetingDetailModel::reviewChanged, this,
                                     &SpeakerSelectModel::close));
    }
    Q_EMIT detailChanged();
    rebuild();
}

bool SpeakerSelectModel::openFor(const QString &blockOrSpeaker)
{
    if (!m_detail || blockOrSpeaker.isEmpty())
        return false;
    // Two passes, so a block id wins over a speaker code wherever it stands. If the first block
    // has code "x" and the third has id "x", opening on "x" picks the third.
    const TranscriptGroups &groups = m_detail->transcriptDocument()->groups();
    const MeetingTranscriptGroup *found = nullptr;
    for (const MeetingTranscriptGroup &g : groups)
        if (!found && g.id == blockOrSpeaker)
            found = &g;
    for (const MeetingTranscriptGroup &g : groups)
        if (!found && g.speakerCode == blockOrSpeaker)
            found = &g;
    if (!found)
        return false;
    // The block is copied because the pointer leads into the transcript's own list, which may
    // change while the picker is open.
    m_group = Group{found->id, found->speakerCode, found->speakerName, found->segmentIds};
    m_open = true;
    Q_EMIT openChanged();
    // Opens filtered by the current name, with a contact search for it under way. The field is
    // told even when the text is unchanged: moved to a block without a name, it must not keep the
    // name typed or shown for the block before.
    m_input = m_group.speakerName;
    Q_EMIT inputChanged();
    // The input was assigned directly, not through setInput, which returns early for an equal
    // text. The lists and the search must therefore be refreshed here.
    rebuild();
    scheduleContactSearch();
    return true;
}

void SpeakerSelectModel::close()
{
    // Raised even when the picker is already closed, so no answer under way can fill the contacts
    // later. Stopping the timer covers the search that has not started.
    ++m_searchGeneration;
    m_searchTimer.stop();
    // A search whose generation is out of date returns without touching the flag, so it has to be
    // cleared here.
    setSearching(false);
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged();
}

void SpeakerSelectModel::setInput(const QString &input)
{
    if (m_input == input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
    rebuild();
    scheduleContactSearch();
}

void SpeakerSelectModel::scheduleContactSearch()
{
    // Each edit outdates the search under way at once, without waiting for the timer to start the
    // next one.
    ++m_searchGeneration;
    m_searchTimer.stop();
    // With nothing to search for, the contacts and the flag are set together and announced by one
    // signal. The flag is written directly because setSearching would send a second one.
    if (m_input.trimmed().isEmpty()) {
        m_contacts.clear();
        m_searching = false;
        Q_EMIT contactsChanged();
        return;
    }
    // The earlier contacts stay listed until the new answer replaces them.
    setSearching(true);
    m_searchTimer.start();
}

// The query is taken by value because the coroutine outlives the call that started it, and a
// reference to the timer's temporary would dangle after the first suspension.
QCoro::Task<void> SpeakerSelectModel::search(quint64 generation, QString query)
{
    if (!m_detail)
        co_return;
    QPointer<SpeakerSelectModel> self(this);
    const QList<TeamContact> found = co_await m_detail->transcriptDocument()->searchContacts(query);
    // Both can change during the wait. If search 4 is under way and the user types again, the
    // counter becomes 5 and the answer to 4 is dropped. The self check must come first, since
    // reading the counter needs a living object.
    if (!self || generation != self->m_searchGeneration)
        co_return;
    // Contacts and flag change before the signal, so noMatchingContacts sees both in their final
    // state.
    m_contacts = found;
    m_searching = false;
    Q_EMIT contactsChanged();
}

void SpeakerSelectModel::setSearching(bool searching)
{
    if (m_searching == searching)
        return;
    // Shares contactsChanged because both searchingContacts and noMatchingContacts depend on this
    // flag.
    m_searching = searching;
    Q_EMIT contactsChanged();
}

void SpeakerSelectModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void SpeakerSelectModel::rebuild()
{
    QVariantList suggestionRows;
    QList<SpeakerPickRow> speakerRows;
    QList<PersonPickRow> memberRows;
    // Holds the speakers unfiltered, for offersCustomName. Without a meeting it stays empty, as do
    // the rows.
    m_predefined.clear();
    if (m_detail) {
        const QString query = SpeakerNaming::queryOf(m_input);
        // Suggestions belong to the opened block's speaker, so a closed picker has none. The
        // speaker and member lists are filled whenever there is a meeting.
        if (m_open) {
            for (const SpeakerSuggestion &s : m_detail->suggestions(m_group.speakerCode)) {
                QVariantList candidates;
                for (const SpeakerSuggestionCandidate &c : s.candidates)
                    candidates.append(QVariantMap{{u"id"_s, c.id},
                                                  {u"name"_s, c.name},
                                                  {u"email"_s, c.email.value_or(QString())},
                                                  {u"kind"_s, SpeakerNaming::kindTag(c.kind)}});
                if (s.candidates.isEmpty())
                    candidates.append(QVariantMap{{u"id"_s, QString()},
                                                  {u"name"_s, s.name},
                                                  {u"email"_s, QString()},
                                                  {u"kind"_s, u"SUGGESTED"_s}});
                suggestionRows.append(QVariantMap{{u"id"_s, s.id},
                                                  {u"title"_s, SpeakerNaming::proposedName(s)},
                                                  {u"evidence"_s, s.evidence.value_or(QString())},
                                                  {u"candidates"_s, candidates}});
            }
        }
        m_predefined = SpeakerNaming::predefinedSpeakers(m_detail->speakersMeta());
        for (const SpeakerNaming::PredefinedSpeaker &p :
             SpeakerNaming::filterSpeakers(m_predefined, query))
            speakerRows.append(SpeakerPickRow{p.code, p.name, p.email.value_or(QString()),
                                              p.name == m_group.speakerName});
        for (const TeamMemberUser &m : SpeakerNaming::filterMembers(m_detail->teamMembers(), query))
            memberRows.append(PersonPickRow{m.id, m.displayName(), m.email.value_or(QString()),
                                            m.email.has_value(), true});
    }
    // All the lists are replaced before the one signal, because noMatchingSpeakers reads the row
    // count when listeners ask for it.
    m_suggestionRows = suggestionRows;
    m_speakerRows->setRows(std::move(speakerRows));
    m_memberRows->setRows(std::move(memberRows));
    Q_EMIT listsChanged();
}

bool SpeakerSelectModel::noMatchingSpeakers() const
{
    return !SpeakerNaming::queryOf(m_input).isEmpty() && m_speakerRows->count() == 0;
}

bool SpeakerSelectModel::offersCustomName() const
{
    // Checked against all speakers, not the filtered rows, so the answer does not depend on what
    // the filter hides.
    return SpeakerNaming::offersCustomName(m_input, m_predefined);
}

QString SpeakerSelectModel::customLabel() const
{
    return u"Add \""_s + m_input.trimmed() + u'"';
}

bool SpeakerSelectModel::noMatchingContacts() const
{
    // Stays false while a search is pending or running, so "none found" is not reported before the
    // answer.
    return !m_searching && m_contacts.isEmpty();
}

void SpeakerSelectModel::renameSection(const QString &name, const QString &code)
{
    // Uses the segments copied at opening, whereas renameAll asks the transcript for them at the
    // time of the choice.
    if (m_open)
        rename(m_group.segmentIds, name, code);
}

void SpeakerSelectModel::renameAll(const QString &name, const QString &code)
{
    // Every block of the speaker as the transcript stands now.
    if (m_open && m_detail)
        rename(m_detail->transcriptDocument()->allSegmentIds(m_group.speakerCode), name, code);
}

void SpeakerSelectModel::rename(const QStringList &segmentIds, const QString &name,
                                const QString &code)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    Operation op;
    op.kind = Kind::Rename;
    op.segmentIds = segmentIds;
    // An empty code leaves the optional unset, which keeps "none given" distinct from an empty
    // code.
    if (!code.isEmpty())
        op.code = code;
    op.name = trimmed;
    run(std::move(op));
}

void SpeakerSelectModel::assignMember(const QString &userId)
{
    if (!m_open || !m_detail)
        return;
    // The member is looked up again by id, so one who has left the list since the row was shown is
    // ignored.
    for (const TeamMemberUser &m : m_detail->teamMembers()) {
        if (m.id != userId)
            continue;
        Operation op;
        op.kind = Kind::Link;
        op.userId = m.id;
        op.email = m.email;
        op.name = m.displayName();
        run(std::move(op));
        return;
    }
}

void SpeakerSelectModel::assignContact(const QString &contactId)
{
    if (!m_open)
        return;
    for (const TeamContact &c : std::as_const(m_contacts)) {
        if (c.id != contactId)
            continue;
        Operation op;
        op.kind = Kind::Link;
        // A contact goes as a contact, also when it is linked to a user.
        op.contactId = c.id;
        op.email = c.email;
        op.name = c.resolvedName();
        run(std::move(op));
        return;
    }
}

void SpeakerSelectModel::approveSuggestion(const QString &suggestionId, const QString &candidateId)
{
    if (!m_open || !m_detail)
        return;
    for (const SpeakerSuggestion &s : m_detail->speakerSuggestions()) {
        if (s.id != suggestionId)
            continue;
        Operation op;
        op.kind = Kind::Approve;
        op.suggestion = s;
        for (const SpeakerSuggestionCandidate &c : s.candidates)
            if (c.id == candidateId)
                op.candidate = c;
        // An id that matches no candidate stops here, so the suggestion is not accepted without
        // the person the user picked.
        if (!candidateId.isEmpty() && !op.candidate)
            return;
        run(std::move(op));
        return;
    }
}

void SpeakerSelectModel::dismissSuggestion(const QString &suggestionId)
{
    // The picker stays open; the model drops the row (and restores it on a failure).
    if (!m_busy && m_detail)
        m_detail->actions()->dismissSpeakerSuggestion(suggestionId);
}

// The operation is passed by value so that it lives in the coroutine through the waits. A QCoro
// task runs at once up to its first suspension, so the busy flag is set before the caller
// continues and a second choice is turned away.
QCoro::Task<void> SpeakerSelectModel::run(Operation operation)
{
    if (m_busy || !m_detail)
        co_return;
    QPointer<SpeakerSelectModel> self(this);
    // A local guarded pointer keeps this operation on the meeting it began with, even if setDetail
    // switches m_detail during the wait.
    QPointer<MeetingDetailModel> detail = m_detail;
    setBusy(true);
    switch (operation.kind) {
    case Kind::Rename:
        co_await detail->transcriptDocument()->selectSpeaker(operation.segmentIds, operation.code,
                                                             operation.name);
        break;
    case Kind::Link: {
        // The speaker code the overlay gives the block's first mapped segment, else the block's.
        // (No conditional expression: the compiler we build with destroys its temporaries twice
        // inside coroutines.)
        QString label = m_group.speakerCode;
        if (!m_group.segmentIds.isEmpty())
            label = detail->currentCode(m_group.segmentIds, m_group.speakerCode);
        co_await detail->actions()->linkSpeaker(label, operation.userId, operation.contactId,
                                                operation.email, operation.name);
        break;
    }
    case Kind::Approve:
        co_await detail->actions()->approveSuggestion(*operation.suggestion, operation.candidate);
        break;
    }
    // The picker, its page or the meeting may be gone by now.
    if (!self)
        co_return;
    // Runs when the awaited call is over, whatever its outcome, since no result is examined here.
    // Closing also drops a contact search still under way.
    setBusy(false);
    close();
}
