#include "MeetingNotes/PrepNotesModel.h"

#include "MeetingNotes/NotesDiff.h"
#include "MeetingNotes/NotesEventReader.h"
#include "MeetingNotes/NotesText.h"

#include "API/APIError.h"
#include "API/NotesApi.h"
#include "API/NotesStream.h"
#include "API/SignalWait.h"
#include "Auth/AuthManager.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraMeetingSettings/NotesTextMerge.h"
#include "Models/WorkedApart.h"
#include "Models/WorkedApartRun.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPrepNotes, "mivra.notes")

namespace {

constexpr qsizetype batchSize = 100;
constexpr int refreshAttempts = 3;

QList<NoteBlock> sortedBlocks(QList<NoteBlock> blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(), [](const NoteBlock &a, const NoteBlock &b) {
        return a.sortOrder < b.sortOrder;
    });
    return blocks;
}

QCoro::Task<void> sleepMs(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}

} // namespace

PrepNotesModel::PrepNotesModel(QObject *parent) : PageModel(parent)
{
    for (QTimer *timer : {&m_saveTimer, &m_retryTimer, &m_refreshTimer})
        timer->setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { flush(m_saveReviewId); });
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { flush(m_retryReviewId); });
    connect(&m_refreshTimer, &QTimer::timeout, this,
            [this] { refreshFromServer(m_refreshReviewId); });
}

PrepNotesModel::~PrepNotesModel()
{
    // Ends the stream being read, so the live loop resumes, finds the document gone and stops.
    stopLiveUpdates();
}

void PrepNotesModel::setApi(APIClient *api)
{
    if (m_api == api)
        return;
    m_api = api;
    emit apiChanged();
}

void PrepNotesModel::setAuth(AuthManager *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    emit authChanged();
}

void PrepNotesModel::setKeeper(NotesSaveKeeper *keeper)
{
    m_keeper = keeper;
    if (keeper)
        keeper->watch(this);
}

// ---- State

std::optional<QString> PrepNotesModel::activeTeam() const
{
    if (!m_auth || !m_api)
        return std::nullopt;
    return m_auth->activeTeamId();
}

QString PrepNotesModel::currentUserId() const
{
    if (!m_auth || !m_auth->user())
        return {};
    return m_auth->user()->id;
}

bool PrepNotesModel::stillCurrent(const Stamp &s) const
{
    return s.generation == m_loadGeneration && s.reviewId == m_loadedReviewId && s.scope == m_scope;
}

void PrepNotesModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

QString PrepNotesModel::editableText() const
{
    return m_scope == NotesScope::personal ? AssistantStatusReport::editableUserText(m_text)
                                           : m_text;
}

void PrepNotesModel::setEditableText(const QString &value)
{
    setText(m_scope == NotesScope::personal
                ? AssistantStatusReport::replacingUserText(m_text, value)
                : value);
}

QString PrepNotesModel::saveStatusName() const
{
    switch (m_saveStatus) {
    case SaveStatus::idle:
        return u"idle"_s;
    case SaveStatus::saving:
        return u"saving"_s;
    case SaveStatus::saved:
        return u"saved"_s;
    case SaveStatus::error:
        return u"error"_s;
    }
    return u"idle"_s;
}

void PrepNotesModel::setSaveStatus(SaveStatus status)
{
    if (m_saveStatus == status)
        return;
    m_saveStatus = status;
    emit saveStatusChanged();
}

void PrepNotesModel::setLoaded(bool loaded, bool failed)
{
    const bool wasEditable = editable();
    const bool changed = m_loaded != loaded || m_loadFailed != failed;
    m_loaded = loaded;
    m_loadFailed = failed;
    if (changed)
        emit loadedChanged();
    if (wasEditable != editable())
        emit editableChanged();
}

void PrepNotesModel::setSwitching(bool switching)
{
    if (m_switchingScope == switching)
        return;
    const bool wasEditable = editable();
    m_switchingScope = switching;
    emit switchingScopeChanged();
    if (wasEditable != editable())
        emit editableChanged();
}

void PrepNotesModel::setScope(NotesScope scope)
{
    // Only before the first load; afterwards the scope changes through switchScope().
    if (!m_loadedReviewId)
        applyScope(scope);
}

void PrepNotesModel::applyScope(NotesScope scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    emit textChanged(); // the editable part depends on the scope
    emit blocksChanged();
}

void PrepNotesModel::setScopeName(const QString &name)
{
    if (const std::optional<NotesScope> scope = notesScopeFromRawValue(name))
        setScope(*scope);
}

void PrepNotesModel::setLoadedReviewId(const std::optional<QString> &id)
{
    if (m_loadedReviewId == id)
        return;
    m_loadedReviewId = id;
    emit loadedReviewIdChanged();
}

PrepNotesModel::Served PrepNotesModel::served(QList<NoteBlock> blocks)
{
    Served state{sortedBlocks(std::move(blocks)), {}, {}};
    state.rendered = NotesText::render(state.blocks);
    state.rows = NotesDiff::rowsOf(state.blocks);
    return state;
}

bool PrepNotesModel::isLong(const QList<NoteBlock> &blocks)
{
    return blocks.size() >= WorkedApart::entries;
}

QCoro::Task<PrepNotesModel::Served> PrepNotesModel::serve(QList<NoteBlock> blocks)
{
    const bool apart = isLong(blocks);
    co_return co_await WorkedApart::run(apart, &PrepNotesModel::served, std::move(blocks));
}

void PrepNotesModel::setBlocks(QList<NoteBlock> blocks)
{
    setServed(served(std::move(blocks)));
}

void PrepNotesModel::setServed(Served state)
{
    const bool apart = isLong(m_blocks) || isLong(state.blocks);
    QList<NoteBlock> blocks = std::exchange(m_blocks, std::move(state.blocks));
    QString rendered = std::exchange(m_rendered, std::move(state.rendered));
    QList<NotesDiff::Row> rows = std::exchange(m_rows, std::move(state.rows));
    if (apart)
        WorkedApart::letGo(std::move(blocks), std::move(rendered), std::move(rows));
    emit blocksChanged();
}

QCoro::Task<QList<NotePatch>> PrepNotesModel::patchesFor(QString text)
{
    // The blocks and rows are shared with the document, not copied.
    co_return co_await WorkedApart::run(
        isLong(m_blocks),
        [](const QString &text, const QList<NoteBlock> &blocks, const QList<NotesDiff::Row> &rows) {
            return NotesDiff::diffPatches(text, blocks, rows);
        },
        std::move(text), m_blocks, m_rows);
}

bool PrepNotesModel::hasCalendarAgenda() const
{
    if (m_scope == NotesScope::personal)
        return false;
    return std::any_of(m_blocks.begin(), m_blocks.end(), [](const NoteBlock &block) {
        return block.origin && block.origin->startsWith("calendar_agenda_"_L1);
    });
}

bool PrepNotesModel::isDirty() const
{
    return m_text != m_rendered;
}

void PrepNotesModel::clearData()
{
    // Another workspace (or the first): the document is dropped and loads again when asked; live
    // updates that ran go on from a fresh connection.
    const bool wasLive = m_live;
    stopLiveUpdates();
    m_saveTimer.stop();
    m_retryTimer.stop();
    ++m_loadGeneration;
    setLoadedReviewId(std::nullopt);
    setBlocks({});
    m_cursor.reset();
    m_needsResync = false;
    m_loadedUserId.clear();
    setText(QString());
    setSaveStatus(SaveStatus::idle);
    setLoaded(false, false);
    if (wasLive)
        startLiveUpdates(m_liveReviewId);
}

// ---- Loading

QCoro::Task<void> PrepNotesModel::load(QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    const std::optional<QString> team = activeTeam();
    if (!team || reviewUriId.isEmpty())
        co_return;
    if (teamId() != *team)
        setTeamId(*team);
    if (m_loadedReviewId == reviewUriId)
        co_return;
    setLoadedReviewId(reviewUriId);
    m_loadedUserId = currentUserId();
    setLoaded(false, false);
    setSaveStatus(SaveStatus::idle);
    m_needsResync = false;
    ++m_loadGeneration;
    const Stamp s = stamp();
    const Token token = beginLoad();
    try {
        NotesSnapshot snapshot =
            co_await m_api->notes().getNotes(*team, reviewUriId, queryValue(s.scope));
        if (!self || !stillCurrent(s))
            co_return;
        QList<NoteBlock> blocks = std::exchange(snapshot.blocks, {});
        Served state = co_await serve(std::move(blocks));
        if (!self || !stillCurrent(s))
            co_return;
        setServed(std::move(state));
        m_cursor = snapshot.cursor;
        m_unreadFrom.reset();
        setText(m_rendered);
        setLoaded(true, false);
        finishLoad(token, false);
        // Lines an earlier document of these notes could not save (its page closed meanwhile)
        // are merged onto the service's state and saved from here.
        if (m_keeper) {
            if (const std::optional<NotesSaveKeeper::Unsaved> unsaved = m_keeper->reclaim(*this)) {
                setText(NotesTextMerge::merge(unsaved->base, unsaved->text, m_rendered));
                scheduleSave(reviewUriId);
            }
        }
    } catch (...) {
        if (!self || !stillCurrent(s))
            co_return;
        // Nothing to edit: an empty document here could be saved over the real notes.
        setBlocks({});
        setText(QString());
        setLoaded(true, true);
        failLoad(token, std::current_exception());
    }
}

QCoro::Task<bool> PrepNotesModel::adopt(NotesSnapshot snapshot, std::optional<QString> base)
{
    QPointer<PrepNotesModel> self(this);
    const Stamp s = stamp();
    // Said at once: a read under way that began before this state came is older than it.
    ++m_snapshotRevision;
    const quint64 turn = m_adoptsAsked++;
    while (m_adoptsDone != turn) {
        co_await nextEmission(this, &PrepNotesModel::adoptDone);
        if (!self)
            co_return false;
    }
    // The next state's turn comes however this one ends.
    const auto done = qScopeGuard([self] {
        if (self) {
            ++self->m_adoptsDone;
            emit self->adoptDone();
        }
    });
    if (!stillCurrent(s))
        co_return false;
    const QString from = base.value_or(m_rendered);
    if (!isLong(snapshot.blocks)) {
        setBlocks(std::move(snapshot.blocks));
        if (snapshot.cursor)
            m_cursor = snapshot.cursor;
        m_unreadFrom.reset(); // the service's state holds every change so far
        setText(NotesTextMerge::merge(from, m_text, m_rendered));
        co_return true;
    }
    // A long document is worked out and merged apart; a line typed meanwhile is merged again here.
    const QString local = m_text;
    QList<NoteBlock> blocks = std::exchange(snapshot.blocks, {});
    std::pair<Served, QString> worked = co_await QtConcurrent::run(
        [](QList<NoteBlock> blocks, const QString &from, const QString &local) {
            Served state = served(std::move(blocks));
            QString merged = NotesTextMerge::merge(from, local, state.rendered);
            return std::pair{std::move(state), std::move(merged)};
        },
        std::move(blocks), from, local);
    auto &[state, merged] = worked;
    if (!self || !stillCurrent(s)) {
        WorkedApart::letGo(std::move(worked));
        co_return false;
    }
    setServed(std::move(state));
    if (snapshot.cursor)
        m_cursor = snapshot.cursor;
    m_unreadFrom.reset();
    setText(m_text == local ? std::move(merged) : NotesTextMerge::merge(from, m_text, m_rendered));
    co_return true;
}

void PrepNotesModel::open(const QString &reviewUriId)
{
    load(reviewUriId);
    startLiveUpdates(reviewUriId);
}

void PrepNotesModel::close()
{
    if (m_loadedReviewId && editable())
        flush(*m_loadedReviewId);
    stopLiveUpdates();
}

void PrepNotesModel::requestSave()
{
    if (m_loadedReviewId)
        scheduleSave(*m_loadedReviewId);
}

void PrepNotesModel::retryLoad()
{
    if (!m_loadFailed || !m_loadedReviewId)
        return;
    const QString id = *m_loadedReviewId;
    setLoadedReviewId(std::nullopt);
    load(id);
}

void PrepNotesModel::chooseScope(const QString &scope)
{
    const std::optional<NotesScope> target = notesScopeFromRawValue(scope);
    if (target && m_loadedReviewId)
        switchScope(*target, *m_loadedReviewId);
    else if (target)
        setScopeName(scope);
}

// ---- Scope

QCoro::Task<bool> PrepNotesModel::switchScope(NotesScope target, QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    m_desiredScope = target;
    if (m_switchingScope)
        co_return true;
    setSwitching(true);
    bool result = true;
    while (m_desiredScope && *m_desiredScope != m_scope) {
        const bool ok = co_await performScopeSwitch(*m_desiredScope, reviewUriId);
        if (!self)
            co_return false;
        if (!ok) {
            result = false;
            break;
        }
    }
    setSwitching(false);
    m_desiredScope.reset();
    co_return result;
}

QCoro::Task<bool> PrepNotesModel::performScopeSwitch(NotesScope target, QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    m_saveTimer.stop();
    // A document that never loaded has nothing of the user's to save.
    const bool saved = !m_loaded || m_loadFailed || co_await flush(reviewUriId);
    if (!self)
        co_return false;
    if (!saved && isDirty())
        co_return false;
    stopLiveUpdates();
    m_retryTimer.stop();
    setLoadedReviewId(std::nullopt);
    applyScope(target);
    setBlocks({});
    m_cursor.reset();
    setText(QString());
    setSaveStatus(SaveStatus::idle);
    setLoaded(false, false);
    co_await load(reviewUriId);
    if (!self)
        co_return false;
    startLiveUpdates(reviewUriId);
    co_return true;
}

// ---- Saving

void PrepNotesModel::scheduleSave(const QString &reviewUriId)
{
    if (!m_loaded || m_loadFailed)
        return;
    m_saveReviewId = reviewUriId;
    m_saveTimer.start(m_timings.saveDelayMs);
}

void PrepNotesModel::stopSaving()
{
    m_saveTimer.stop();
    m_retryTimer.stop();
}

void PrepNotesModel::scheduleRetry(const QString &reviewUriId)
{
    m_retryReviewId = reviewUriId;
    m_retryTimer.start(m_timings.retryDelayMs);
}

QCoro::Task<bool> PrepNotesModel::flush(QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    QElapsedTimer waited;
    waited.start();
    while (m_flushing) {
        // A pass that never ends (a request that hangs) must not hold every later flush.
        if (waited.elapsed() >= m_timings.flushWaitMs)
            co_return false;
        co_await sleepMs(m_timings.flushPollMs);
        if (!self)
            co_return false;
    }
    m_flushing = true;
    const bool ok = co_await performFlush(reviewUriId);
    if (!self)
        co_return false;
    m_flushing = false;
    emit flushFinished(ok);
    co_return ok;
}

bool PrepNotesModel::canSave(const QString &reviewUriId) const
{
    const std::optional<QString> team = activeTeam();
    if (!team || m_loadedReviewId != reviewUriId || !m_loaded || m_loadFailed)
        return false;
    // The notes belong to the workspace and the account they were loaded for: after a switch
    // (a document kept past its page) they are not written with another workspace's path or
    // another account's session.
    return *team == teamId() && currentUserId() == m_loadedUserId;
}

QCoro::Task<bool> PrepNotesModel::performFlush(QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    if (!canSave(reviewUriId))
        co_return false;
    const std::optional<QString> team = activeTeam();
    const Stamp s = stamp();
    QPointer<APIClient> api = m_api;

    if (m_needsResync) {
        // A batch failed earlier and the service's state is not known: start from it, so lines
        // that reached the service are not inserted twice.
        std::exception_ptr failure;
        try {
            const NotesSnapshot snapshot =
                co_await api->notes().getNotes(*team, reviewUriId, queryValue(s.scope));
            if (!self || !stillCurrent(s))
                co_return false;
            const std::optional<QString> serverText; // the service's text when its turn comes
            const bool taken = co_await adopt(snapshot, serverText);
            if (!self || !taken)
                co_return false;
            m_needsResync = false;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (!self || !stillCurrent(s))
                co_return false;
            qCWarning(lcPrepNotes).noquote() << u"[prep-notes] save failed (re-read): %1"_s.arg(
                describeFailure(failure).message);
            setSaveStatus(SaveStatus::error);
            scheduleRetry(reviewUriId);
            co_return false;
        }
    }

    // The patches of the text as it is now: what they send is the base of the merge with the
    // answer. A state of the service taken while they were worked out asks for them again.
    QString base;
    QList<NotePatch> patches;
    for (int attempt = 0; attempt < refreshAttempts; ++attempt) {
        const quint64 revision = m_snapshotRevision;
        base = m_text;
        patches = co_await patchesFor(base);
        if (!self || !stillCurrent(s))
            co_return false;
        if (revision == m_snapshotRevision)
            break;
    }
    if (patches.isEmpty())
        co_return true;
    setSaveStatus(SaveStatus::saving);

    std::optional<NotesSnapshot> reply;
    std::exception_ptr failure;
    for (qsizetype from = 0; from < patches.size(); from += batchSize) {
        try {
            reply = co_await api->notes().patchNotes(
                *team, reviewUriId, patches.mid(from, batchSize), queryValue(s.scope));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return false;
        if (failure)
            break;
    }

    if (!failure) {
        if (!stillCurrent(s))
            co_return false;
        const std::optional<QString> sent = base;
        const bool taken = co_await adopt(*reply, sent);
        if (!self || !taken)
            co_return false;
        setSaveStatus(SaveStatus::saved);
        co_return true;
    }

    if (!stillCurrent(s))
        co_return false;
    qCWarning(lcPrepNotes).noquote() << u"[prep-notes] save failed (%1 patches): %2"_s.arg(
        QString::number(patches.size()), describeFailure(failure).message);
    setSaveStatus(SaveStatus::error);
    // Some batches (or the failed one itself) may have reached the service.
    m_needsResync = true;
    if (!api) // the client went away with the program (or the test): nothing to read back from
        co_return false;
    try {
        const NotesSnapshot snapshot =
            co_await api->notes().getNotes(*team, reviewUriId, queryValue(s.scope));
        if (!self || !stillCurrent(s))
            co_return false;
        const std::optional<QString> serverText;
        const bool taken = co_await adopt(snapshot, serverText);
        if (!self || !taken)
            co_return false;
        m_needsResync = false;
        scheduleRetry(reviewUriId);
    } catch (...) {
        if (self && stillCurrent(s))
            scheduleRetry(reviewUriId);
    }
    co_return false;
}

// ---- Live updates

void PrepNotesModel::startLiveUpdates(const QString &reviewUriId)
{
    stopLiveUpdates();
    m_live = true;
    m_liveReviewId = reviewUriId;
    liveLoop(++m_liveGeneration, reviewUriId);
}

void PrepNotesModel::stopLiveUpdates()
{
    m_refreshTimer.stop();
    if (!m_live)
        return;
    m_live = false;
    ++m_liveGeneration;
    emit liveStopped();
    m_stream.reset();
}

QCoro::Task<void> PrepNotesModel::liveLoop(quint64 liveGeneration, QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    const auto running = [&] { return self && m_liveGeneration == liveGeneration; };
    while (running()) {
        co_await streamOnce(liveGeneration, reviewUriId);
        if (!running())
            co_return;
        co_await checkPatchLog(reviewUriId);
        if (!running())
            co_return;
        co_await sleepMs(m_timings.reconnectDelayMs);
    }
}

QCoro::Task<void> PrepNotesModel::streamOnce(quint64 liveGeneration, QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    const std::optional<QString> team = activeTeam();
    if (!team || !m_loaded || m_loadFailed || m_loadedReviewId != reviewUriId)
        co_return;
    std::unique_ptr<NotesStream> stream;
    try {
        // The address carries the session token: neither it nor the error's address is logged.
        stream = co_await m_api->notes().notesStream(*team, reviewUriId, m_cursor.value_or(u"0"_s),
                                                     queryValue(m_scope));
    } catch (...) {
        co_return;
    }
    if (!self || m_liveGeneration != liveGeneration)
        co_return;

    // The model owns the open stream, so stopping (or the model going away) closes it at once,
    // while the API client that made it still exists.
    m_stream = std::move(stream);
    NotesStream *open = m_stream.get();
    NotesEventReader reader;
    // Events read after the live updates stopped are dropped.
    const auto consume = [this, &reader, open, liveGeneration, reviewUriId] {
        reader.feed(open->readAvailable(), [&](const QString &data) {
            if (m_liveGeneration == liveGeneration)
                handleStreamPatch(data, reviewUriId);
        });
    };
    connect(open, &NotesStream::readyRead, this, consume);
    consume();
    if (!open->isEnded()) {
        SignalRelay relay;
        connect(open, &NotesStream::ended, &relay, &SignalRelay::pass);
        connect(this, &PrepNotesModel::liveStopped, &relay, &SignalRelay::pass);
        co_await qCoro(&relay, &SignalRelay::passed);
    }
    // Stopping closed the stream already (and a restart may have opened another).
    if (self && m_liveGeneration == liveGeneration) {
        consume();
        m_stream.reset();
    }
}

void PrepNotesModel::handleStreamPatch(const QString &data, const QString &reviewUriId)
{
    const std::optional<QString> id = notesEventId(data);
    if (!id || notesCursorCovers(m_cursor, *id))
        return;
    if (!m_unreadFrom)
        m_unreadFrom = m_cursor;
    m_cursor = *id;
    m_refreshReviewId = reviewUriId;
    m_refreshTimer.start(m_timings.refreshDelayMs);
}

QCoro::Task<void> PrepNotesModel::checkPatchLog(QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    const std::optional<QString> team = activeTeam();
    if (!team || !m_loaded || m_loadFailed || m_loadedReviewId != reviewUriId)
        co_return;
    const Stamp s = stamp();
    bool refresh = false;
    try {
        const NotePatchesPage page = co_await m_api->notes().notePatches(
            *team, reviewUriId, m_cursor.value_or(u"0"_s), queryValue(s.scope));
        if (!self || !stillCurrent(s) || page.patches.isEmpty())
            co_return;
        if (page.cursor) {
            if (!m_unreadFrom)
                m_unreadFrom = m_cursor;
            m_cursor = page.cursor;
        }
        refresh = true;
    } catch (const APIError &error) {
        if (self && (error.status == 403 || error.status == 404))
            stopLiveUpdates();
    } catch (...) {
    }
    if (refresh)
        co_await refreshFromServer(reviewUriId);
}

QCoro::Task<bool> PrepNotesModel::refreshFromServer(QString reviewUriId)
{
    QPointer<PrepNotesModel> self(this);
    const std::optional<QString> team = activeTeam();
    if (!team || m_loadedReviewId != reviewUriId || !m_loaded || m_loadFailed)
        co_return true;
    const Stamp s = stamp();
    // Unsaved lines are saved: the save's answer brings the other writers' lines in, merged with
    // ours. Text that differs from the service only in form (an item numbered by hand) has nothing
    // to save, and a save would bring nothing in: it reads, and the merge keeps its form.
    if (isDirty()) {
        const QList<NotePatch> patches = co_await patchesFor(m_text);
        if (!self || !stillCurrent(s))
            co_return true;
        if (!patches.isEmpty()) {
            m_unreadFrom.reset();
            co_await flush(reviewUriId);
            co_return true;
        }
    }
    for (int attempt = 0; attempt < refreshAttempts; ++attempt) {
        const quint64 revision = m_snapshotRevision;
        NotesSnapshot snapshot;
        try {
            snapshot = co_await m_api->notes().getNotes(*team, reviewUriId, queryValue(s.scope));
        } catch (...) {
            // The changes not read are asked for again from where the notes were read last.
            if (self && stillCurrent(s) && m_unreadFrom)
                m_cursor = *std::exchange(m_unreadFrom, std::nullopt);
            co_return false;
        }
        if (!self || !stillCurrent(s))
            co_return true;
        if (revision == m_snapshotRevision) {
            m_unreadFrom.reset();
            const std::optional<QString> serverText;
            co_await adopt(std::move(snapshot), serverText);
            co_return true;
        }
        // A save adopted a newer state while this ran: this answer may be older.
    }
    co_return true;
}
