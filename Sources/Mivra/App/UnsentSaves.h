#pragma once

// What the user typed must not end with the program. What could not be sent is in an owner-only
// file in the data folder from the moment a save of it fails until the service confirmed it: the
// file follows the keepers whenever a save ends, so a crash, a kill or a power loss loses nothing
// that was typed before. Quitting sends every save still waiting at once (notes documents open or
// kept, transcript edits, the running saves of the other keeper) and waits a bounded time for
// them; what still could not be sent stays in the file. The next start puts it back into the
// keepers and sends it as soon as the same account is signed in with the same workspace; until
// then (or when sending fails again) it returns, as anything kept does, to that account's next
// showing of the same notes or transcript. A file there that cannot be read is never written
// over or removed: it is named to the user, and moved aside, still as it is, only when the place is
// needed for other unsent saves (a file that reads but is not ours moves aside at once).

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class APIClient;
class AuthManager;
class NotesSaveKeeper;
class SaveKeeper;
class TranscriptSaveKeeper;
class QTimer;

class UnsentSaves : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's unsent saves are App.unsentSaves.")
    // What of the kept unsent saves could not be read, naming the file and where it is kept; empty
    // when all of it read, and once the user dismissed it.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
public:
    // How long quitting waits for the saves it started (the window is gone by then).
    static constexpr std::chrono::milliseconds quitLimit{3000};
    static constexpr auto fileName = "unsent-saves.json";

    struct Keepers {
        NotesSaveKeeper *notes = nullptr;
        TranscriptSaveKeeper *transcript = nullptr;
        SaveKeeper *saves = nullptr;
    };
    UnsentSaves(Keepers keepers, APIClient *api, AuthManager *auth, QString directory,
                QObject *parent = nullptr);

    QString filePath() const;
    // Takes what an earlier run left into the keepers, once, and sends what belongs to the
    // signed-in account (now and whenever the account or workspace changes). The file stays until
    // the keepers hold nothing unsent; entries it could not read are kept in it as they were.
    void restore();

    // Quitting: sends every waiting save now and calls `done` once none runs any more or the time
    // is up, after writing what is still unsent (at once when nothing had to be sent). A second
    // call while one runs only adds its `done`.
    void finish(std::function<void()> done);
    bool finishing() const { return !m_done.empty(); }
    // Writes what is unsent now (or removes the file when nothing is); false when it could not.
    // A file it could not read stays, or moves aside when something is to be written.
    bool write();
    // What `write()` would write is kept current on every change (a line typed, a save that
    // ended), apart from the keepers and under a lock of its own. The function returned writes
    // it from any thread, without this one: the quit's watchdog, while the window thread is held
    // up. Once it has written, nothing writes the file again.
    std::function<void()> keeperOnDisk() const;

    QString problem() const { return m_problem; }
    Q_INVOKABLE void dismissProblem();

    // Tests only: a shorter wait.
    void setQuitLimit(std::chrono::milliseconds limit) { m_limit = limit; }

Q_SIGNALS:
    void problemChanged();

private:
    struct Kept;
    // Takes what is unsent now into the kept copy.
    void capture();
    bool running() const;
    // Where a file that could not be read moves when its place is needed (empty: nowhere free).
    QString asidePath() const;
    // Moves it there and names it to the user; false (and nothing moved) when it cannot.
    bool keepAside();
    // Tells the user where the file that could not be read went, or that it is in the way.
    void toldMovedAside(const QString &aside);
    void toldStuck();
    void setProblem(const QString &problem);
    void settle();
    void sendRestored();

    Keepers m_keepers;
    // Written on the next turn of the event loop, after every change a save's end brings.
    QTimer *m_writeSoon = nullptr;
    // Entries of the file this version cannot read: written back as they were.
    QJsonArray m_unreadNotes;
    QJsonArray m_unreadTranscript;
    // The file at `filePath()` is one this run could not read: nothing writes over or removes it.
    bool m_unread = false;
    QString m_problem;
    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QString m_directory;
    std::chrono::milliseconds m_limit = quitLimit;
    std::vector<std::function<void()>> m_done;
    QTimer *m_deadline = nullptr;
    QTimer *m_poll = nullptr;
    QSet<QString> m_sending; // restored notes whose document is loading
    std::shared_ptr<Kept> m_kept;
};
