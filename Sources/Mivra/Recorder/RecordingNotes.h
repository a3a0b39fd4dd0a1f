#pragma once

// The notes typed while a recording runs, on their way to the meeting's notes: each waits for its
// meeting while the meeting is still being created, is sent, and is sent again after a pause
// until the service takes it. A note belongs to the account that recorded the meeting and goes
// only with that account's session: while another account is signed in (or none) it waits, and
// it goes once that account is back. A note the service refuses for good (the meeting gone or
// not this account's, a request it will never take) is not sent again: it leaves the queue and is
// kept, with the service's reason, among the refused ones. Owned by the recorder; main thread
// only.

#include "API/Models/Notes.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class APIClient;
class AuthManager;
class QTimer;

class RecordingNotes : public QObject {
    Q_OBJECT
    // Notes that the service has not confirmed yet (waiting for the meeting, or to be retried).
    Q_PROPERTY(int unsentCount READ unsentCount NOTIFY unsentCountChanged)
    // Notes the service refused for good, as typed, oldest first.
    Q_PROPERTY(QStringList refusedNotes READ refusedNotes NOTIFY refusedChanged)

public:
    // Who a note is sent as: the signed-in account and its session (the token is compared, never
    // shown or logged).
    struct Account {
        QString userId;
        QString token;
    };
    // The account signed in on `auth` now; none when nobody is.
    static std::optional<Account> signedIn(const AuthManager *auth);

    RecordingNotes(APIClient *api, AuthManager *auth, QObject *parent);

    int unsentCount() const { return int(m_notes.size()); }
    QStringList refusedNotes() const { return m_refused; }
    // The pause before a note the service did not take is sent again.
    void setRetryMs(int ms) { m_retryMs = ms; }

    // Queues `text` (plain, trimmed, not empty) for the meeting of the recording session
    // `generation`, recorded under `account`; without its ids yet, it waits for `release`.
    // Returns the note's id.
    QString add(const QString &text, quint64 generation, const std::optional<QString> &teamId,
                const std::optional<QString> &reviewUriId, const std::optional<Account> &account);
    // The session's meeting is known: its waiting notes go to it.
    void release(quint64 generation, const std::optional<QString> &teamId,
                 const std::optional<QString> &reviewUriId);
    // Forgets the notes of a session whose meeting is gone; `all` false keeps those that already
    // know their meeting.
    void dropSession(quint64 generation, bool all);

Q_SIGNALS:
    void unsentCountChanged();
    // The service took the note `add` returned this id for.
    void sent(const QString &noteId);
    // The service refused the note for good, saying `reason`.
    void refused(const QString &noteId, const QString &reason);
    void refusedChanged();

private:
    struct Note {
        quint64 generation = 0; // the session it was added in
        std::optional<QString> teamId;
        std::optional<QString> reviewUriId;
        std::optional<Account> account; // sent only under this account's session
        NotePatch patch;
        QString text; // as typed
        bool inFlight = false;
    };

    void sendAll();
    // An account signed in again comes with a new session: its waiting notes go with that one.
    void followSession();
    void send(quint64 id);
    QCoro::Task<> sendTask(quint64 id);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QTimer *m_retryTimer;
    int m_retryMs = 5000;
    QMap<quint64, Note> m_notes; // by their own number, in the order they were added
    quint64 m_nextId = 0;
    QStringList m_refused;
};
