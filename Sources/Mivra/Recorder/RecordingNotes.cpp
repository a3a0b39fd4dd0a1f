#include "Recorder/RecordingNotes.h"

#include "API/APIError.h"
#include "API/NotesApi.h"
#include "Auth/AuthManager.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QUuid>
#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcRecorder)

std::optional<RecordingNotes::Account> RecordingNotes::signedIn(const AuthManager *auth)
{
    if (!auth || !auth->user() || !auth->token())
        return std::nullopt;
    return Account{auth->user()->id, *auth->token()};
}

RecordingNotes::RecordingNotes(APIClient *api, AuthManager *auth, QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth), m_retryTimer(new QTimer(this))
{
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &RecordingNotes::sendAll);
    // The user changes once a session is confirmed, with the token it was confirmed for.
    if (auth)
        connect(auth, &AuthManager::userChanged, this, &RecordingNotes::followSession);
}

QString RecordingNotes::add(const QString &text, quint64 generation,
                            const std::optional<QString> &teamId,
                            const std::optional<QString> &reviewUriId,
                            const std::optional<Account> &account)
{
    QString html = text;
    html.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    Note note;
    note.generation = generation;
    note.teamId = teamId;
    note.reviewUriId = reviewUriId;
    note.account = account;
    note.patch.op = QStringLiteral("insert");
    note.patch.blockId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    note.patch.type = QStringLiteral("p");
    note.patch.html = html;
    note.text = text;
    // Milliseconds since 1970 with their fraction: two notes made within one millisecond keep
    // the order they were made in.
    note.patch.sortOrder = std::chrono::duration<double, std::milli>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const quint64 id = m_nextId++;
    m_notes.insert(id, note);
    Q_EMIT unsentCountChanged();
    send(id);
    return note.patch.blockId;
}

void RecordingNotes::release(quint64 generation, const std::optional<QString> &teamId,
                             const std::optional<QString> &reviewUriId)
{
    for (auto it = m_notes.begin(); it != m_notes.end(); ++it) {
        if (it->generation == generation && !it->reviewUriId) {
            it->teamId = teamId;
            it->reviewUriId = reviewUriId;
        }
    }
    sendAll();
}

void RecordingNotes::dropSession(quint64 generation, bool all)
{
    const qsizetype before = m_notes.size();
    for (auto it = m_notes.begin(); it != m_notes.end();) {
        if (it->generation == generation && (all || !it->reviewUriId))
            it = m_notes.erase(it);
        else
            ++it;
    }
    if (m_notes.size() != before)
        Q_EMIT unsentCountChanged();
}

void RecordingNotes::followSession()
{
    const std::optional<Account> now = signedIn(m_auth);
    if (!now)
        return;
    for (Note &note : m_notes)
        if (note.account && note.account->userId == now->userId)
            note.account->token = now->token;
    sendAll();
}

void RecordingNotes::sendAll()
{
    for (auto it = m_notes.keyBegin(); it != m_notes.keyEnd(); ++it)
        send(*it);
}

void RecordingNotes::send(quint64 id)
{
    auto it = m_notes.find(id);
    if (it == m_notes.end() || it->inFlight || !it->teamId || !it->reviewUriId || !m_api)
        return;
    // Another account's session (or none) never carries the note: it waits for its own.
    const std::optional<Account> now = signedIn(m_auth);
    if (!it->account || !now || now->userId != it->account->userId ||
        now->token != it->account->token)
        return;
    it->inFlight = true;
    sendTask(id);
}

QCoro::Task<> RecordingNotes::sendTask(quint64 id)
{
    QPointer<RecordingNotes> self(this);
    QPointer<APIClient> api = m_api;
    const Note note = m_notes.value(id);
    const QList<NotePatch> patches{note.patch};
    bool sent = false;
    std::optional<QString> refusal;
    try {
        // The block id stays the same on every try, so a retry of a note that did arrive only
        // writes the same block again.
        co_await api->notes().patchNotes(*note.teamId, *note.reviewUriId, patches);
        sent = true;
    } catch (const APIError &error) {
        // A refusal the service would repeat (not a time-out, a pause asked for, or a failure
        // of its own): sending again changes nothing.
        if (error.status >= 400 && error.status < 500 && error.status != 408 && error.status != 429)
            refusal = error.message;
    } catch (...) {
    }
    if (!self)
        co_return;
    auto it = self->m_notes.find(id);
    if (it == self->m_notes.end())
        co_return; // dropped meanwhile with its session
    if (sent) {
        self->m_notes.erase(it);
        Q_EMIT self->unsentCountChanged();
        Q_EMIT self->sent(note.patch.blockId);
        co_return;
    }
    if (refusal) {
        qCWarning(lcRecorder).noquote()
            << "a note was refused by the service and is not sent again:" << *refusal;
        self->m_notes.erase(it);
        self->m_refused.append(note.text);
        Q_EMIT self->unsentCountChanged();
        Q_EMIT self->refusedChanged();
        Q_EMIT self->refused(note.patch.blockId, *refusal);
        co_return;
    }
    it->inFlight = false;
    if (!self->m_retryTimer->isActive())
        self->m_retryTimer->start(self->m_retryMs);
}
