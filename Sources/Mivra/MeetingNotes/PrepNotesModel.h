#pragma once

// The notes document of one meeting in one scope (the workspace's shared notes or the user's own):
// the last server state of its blocks, shown as one Markdown-like text (NotesText); edits saved as
// block patches 0.6 s after the last change (one pass at a time, batches of 100, a retry every
// 4 s that starts from the service's state); and other writers' changes followed through the
// change feed and the patch log, merged line-wise into the text being edited.
//
// A load that failed leaves the document not editable (`editable` false, `loadFailed` true) until
// `retryLoad()` succeeds, so an empty text is never saved over the real notes.

#include "MivraMeetingSettings/NotesScope.h"
#include "Models/PageModel.h"

#include "API/Models/Notes.h"
#include "API/NotesStream.h"
#include "MeetingNotes/NotesDiff.h"

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "MeetingNotes/NotesSaveKeeper.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// A notes document's scope as views read and choose it (a namespace of its own, named NotesScope
// in QML: NotesScope.Personal); the same values as the rules' `NotesScope`.
namespace NotesScopeChoice {
Q_NAMESPACE
QML_NAMED_ELEMENT(NotesScope)
enum Value { Shared = int(NotesScope::shared), Personal = int(NotesScope::personal) };
Q_ENUM_NS(Value)
inline NotesScope toScope(Value value)
{
    return NotesScope(int(value));
}
inline Value of(NotesScope scope)
{
    return Value(int(scope));
}
} // namespace NotesScopeChoice

class PrepNotesModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY apiChanged)
    Q_PROPERTY(AuthManager *auth READ auth WRITE setAuth NOTIFY authChanged)
    // The whole document; editors bind to `editableText` (in the personal scope, the text
    // without the assistant's own section).
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString editableText READ editableText WRITE setEditableText NOTIFY textChanged)
    // "idle", "saving", "saved" or "error".
    Q_PROPERTY(QString saveStatus READ saveStatusName NOTIFY saveStatusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadedChanged)
    // Loaded from the service and not switching: the text may be edited and saved.
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)
    // "shared" or "personal"; written directly only before the first load.
    Q_PROPERTY(NotesScopeChoice::Value scope READ scopeChoice NOTIFY scopeChanged)
    Q_PROPERTY(bool switchingScope READ switchingScope NOTIFY switchingScopeChanged)
    Q_PROPERTY(bool hasCalendarAgenda READ hasCalendarAgenda NOTIFY blocksChanged)
    Q_PROPERTY(QString loadedReviewId READ loadedReviewIdText NOTIFY loadedReviewIdChanged)
public:
    enum class SaveStatus { idle, saving, saved, error };

    struct Timings {
        int saveDelayMs = 600;
        int retryDelayMs = 4000;
        int reconnectDelayMs = 2000;
        int refreshDelayMs = 200;
        int flushPollMs = 10;
        // How long a flush waits for another one of the same document before it gives up.
        int flushWaitMs = 65000;
    };

    explicit PrepNotesModel(QObject *parent = nullptr);
    ~PrepNotesModel() override;

    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);
    AuthManager *auth() const { return m_auth; }
    void setAuth(AuthManager *auth);
    void setTimings(const Timings &timings) { m_timings = timings; }
    // Where lines another document of the same notes could not save wait; a load takes them over.
    // The keeper also watches the document, so that quitting saves what it holds.
    void setKeeper(NotesSaveKeeper *keeper);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    QString editableText() const;
    void setEditableText(const QString &value);
    SaveStatus saveStatus() const { return m_saveStatus; }
    QString saveStatusName() const;
    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    bool editable() const { return m_loaded && !m_loadFailed && !m_switchingScope; }
    NotesScope scope() const { return m_scope; }
    // Only before the first load (the assistant picks its personal notes so); afterwards the
    // scope changes through switchScope().
    void setScope(NotesScope scope);
    NotesScopeChoice::Value scopeChoice() const { return NotesScopeChoice::of(m_scope); }
    QString scopeName() const { return rawValue(m_scope); }
    void setScopeName(const QString &name);
    bool switchingScope() const { return m_switchingScope; }
    bool hasCalendarAgenda() const;
    const QList<NoteBlock> &blocks() const { return m_blocks; }
    const std::optional<QString> &cursor() const { return m_cursor; }
    const std::optional<QString> &loadedReviewId() const { return m_loadedReviewId; }
    QString loadedReviewIdText() const { return m_loadedReviewId.value_or(QString()); }
    // The text differs from the last server state.
    bool isDirty() const;
    // The last server state as text.
    const QString &serverText() const { return m_rendered; }
    // The account the document was loaded for; its passes save only for that account.
    const QString &loadedUserId() const { return m_loadedUserId; }
    bool isFlushing() const { return m_flushing; }
    bool isRetryPending() const { return m_retryTimer.isActive(); }
    // Whether a save pass of these notes can run now: they loaded, and the account and workspace
    // they were loaded for are still the signed-in ones.
    bool canSave(const QString &reviewUriId) const;
    // Cancels the debounced save and the retry that are waiting; a pass under way goes on.
    void stopSaving();
    bool isLive() const { return m_live; }

    // Loads the notes of the meeting in the current scope; nothing when they are loaded or
    // loading already, or without an active workspace.
    QCoro::Task<void> load(QString reviewUriId);
    void startLiveUpdates(const QString &reviewUriId);
    Q_INVOKABLE void stopLiveUpdates();
    // Saves 0.6 s after the last call; nothing before the document loaded.
    void scheduleSave(const QString &reviewUriId);
    // Saves the pending edits now, after the pass under way (waiting at most `flushWaitMs` for
    // it; false when that ran out); true when nothing is left unsaved.
    QCoro::Task<bool> flush(QString reviewUriId);
    // Moves to the other scope of the same meeting; false (and nothing changes) when unsaved
    // text could not be saved first.
    QCoro::Task<bool> switchScope(NotesScope target, QString reviewUriId);

    // For views: load and follow the meeting's notes; save and stop following; the debounced save
    // after an edit; another attempt after a failed load; a scope switch.
    Q_INVOKABLE void open(const QString &reviewUriId);
    Q_INVOKABLE void close();
    Q_INVOKABLE void requestSave();
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void chooseScope(const QString &scope);

Q_SIGNALS:
    void apiChanged();
    void authChanged();
    void textChanged();
    void saveStatusChanged();
    void loadedChanged();
    void editableChanged();
    void scopeChanged();
    void switchingScopeChanged();
    void blocksChanged();
    void loadedReviewIdChanged();
    // Live updates stopped (ends a stream being read).
    void liveStopped();
    // A save pass ended (for tests and owners that wait for one).
    void flushFinished(bool ok);
    // A state of the service was taken (or passed over): the next one's turn.
    void adoptDone();

protected:
    void clearData() override;

private:
    struct Stamp {
        quint64 generation;
        std::optional<QString> reviewId;
        NotesScope scope;
    };
    Stamp stamp() const { return {m_loadGeneration, m_loadedReviewId, m_scope}; }
    bool stillCurrent(const Stamp &s) const;
    std::optional<QString> activeTeam() const;
    QString currentUserId() const;

    void setSaveStatus(SaveStatus status);
    void setLoaded(bool loaded, bool failed);
    void setSwitching(bool switching);
    void applyScope(NotesScope scope);
    void setLoadedReviewId(const std::optional<QString> &id);
    // A state of the service as the document keeps it: its blocks in order, their text and the
    // rows the diff compares. A long one is worked out on a worker thread.
    struct Served {
        QList<NoteBlock> blocks;
        QString rendered;
        QList<NotesDiff::Row> rows;
    };
    static Served served(QList<NoteBlock> blocks);
    static bool isLong(const QList<NoteBlock> &blocks);
    QCoro::Task<Served> serve(QList<NoteBlock> blocks);
    void setBlocks(QList<NoteBlock> blocks);
    void setServed(Served state);
    // Takes the service's state and merges the text being edited onto it (`base` the text both
    // come from; none: the service's text when this one's turn comes). States are taken one at a
    // time in the order they arrived; false when the document moved on meanwhile.
    QCoro::Task<bool> adopt(NotesSnapshot snapshot, std::optional<QString> base);
    // The patches that turn the service's state into `text` (on a worker thread for long notes).
    QCoro::Task<QList<NotePatch>> patchesFor(QString text);

    QCoro::Task<bool> performFlush(QString reviewUriId);
    void scheduleRetry(const QString &reviewUriId);
    QCoro::Task<bool> performScopeSwitch(NotesScope target, QString reviewUriId);

    QCoro::Task<void> liveLoop(quint64 liveGeneration, QString reviewUriId);
    QCoro::Task<void> streamOnce(quint64 liveGeneration, QString reviewUriId);
    QCoro::Task<void> checkPatchLog(QString reviewUriId);
    void handleStreamPatch(const QString &data, const QString &reviewUriId);
    // Reads the notes after another writer's change; false when the read failed (the cursor
    // then goes back to the last change read, so the next catch-up asks for it again).
    QCoro::Task<bool> refreshFromServer(QString reviewUriId);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<NotesSaveKeeper> m_keeper;
    Timings m_timings;
    QString m_loadedUserId;

    QString m_text;
    SaveStatus m_saveStatus = SaveStatus::idle;
    bool m_loaded = false;
    bool m_loadFailed = false;
    NotesScope m_scope = NotesScope::shared;
    bool m_switchingScope = false;
    QList<NoteBlock> m_blocks;
    QString m_rendered;           // render(m_blocks)
    QList<NotesDiff::Row> m_rows; // the blocks as the diff compares them
    std::optional<QString> m_cursor;
    // The cursor before the first change announced but not yet read into the notes.
    std::optional<std::optional<QString>> m_unreadFrom;
    quint64 m_snapshotRevision = 0;
    // The states taken so far and the one whose turn it is (`adopt`).
    quint64 m_adoptsAsked = 0;
    quint64 m_adoptsDone = 0;
    std::optional<QString> m_loadedReviewId;
    std::optional<NotesScope> m_desiredScope;
    quint64 m_loadGeneration = 0;
    bool m_flushing = false;
    // A save batch failed: the next pass starts by reading the service's state, so what reached
    // the service is not sent again.
    bool m_needsResync = false;

    QTimer m_saveTimer;
    QTimer m_retryTimer;
    QTimer m_refreshTimer;
    QString m_saveReviewId, m_retryReviewId, m_refreshReviewId;
    std::unique_ptr<NotesStream> m_stream;
    bool m_live = false;
    QString m_liveReviewId;
    quint64 m_liveGeneration = 0;
};
