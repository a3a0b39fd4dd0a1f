#pragma once

// The writes of one thing, one at a time: a write asked for while one of the same thing runs
// waits and is sent once that one ends, the newest only (two in flight could reach the service in
// either order). The write loop holds this object, not its view, so a write that waits outlives
// the view it was asked for in: a closing view calls `outlive`, and the program's `SaveKeeper`
// holds it (or, without one, it holds itself) until the loop ends. It ends as saved only when the
// last write was taken; one that failed stays with the keeper, with what it was to write, until a
// view of the same thing takes it back.
//
// The keeper knows the loop from its start: a view of the same thing shown again while it runs
// finds it there (`runningIn`) and joins it, its own writes waiting behind it like any other.

#include "Models/PendingSave.h"
#include "Models/SaveKeeper.h"

#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

class QueuedWriteBase : public PendingSave {
    Q_OBJECT
public:
    explicit QueuedWriteBase(QString title, QObject *parent = nullptr);

    bool isSaving() const override { return m_running; }
    bool saveFailed() const override { return m_failed; }
    QString saveTitle() const override { return m_title; }
    QString saveError() const override { return m_error; }
    // A kept failure is sent again by the view that takes it back, as a write of its own.
    void retrySave() override {}

    // The write loop starts, as the write of `key` (the account, workspace, kind and thing) that
    // `keeper` knows of while it runs; and ends, with why its last write failed (empty: it was
    // taken). Without a keeper or an account the loop is known to nobody.
    void begin(SaveKeeper *keeper = nullptr, const SaveKeeper::Key &key = {});
    void end(const QString &failure);
    // Its view goes while the loop runs: the loop goes on with the keeper it began with holding
    // it under its key, or with nobody (it deletes itself once the loop ends). A loop that does
    // not run goes with its view; one the view joined (another holds it) is left as it is.
    void outlive(const QObject *view);
    // The view it was asked for went away: nothing is shown of it any more.
    bool viewGone() const { return m_viewGone; }
    const SaveKeeper::Key &key() const { return m_key; }

private:
    QString m_title;
    QString m_error;
    QPointer<SaveKeeper> m_keeper;
    SaveKeeper::Key m_key;
    bool m_running = false;
    bool m_failed = false;
    bool m_viewGone = false;
    bool m_alone = false; // held by nobody: gone once the loop ends
};

template <typename T> class QueuedWrite : public QueuedWriteBase {
public:
    using QueuedWriteBase::QueuedWriteBase;

    // The loop of this thing `keeper` knows to be running, if any: a view shown again joins it.
    static QueuedWrite *runningIn(SaveKeeper *keeper, const SaveKeeper::Key &key)
    {
        return keeper && !key.userId.isEmpty() ? dynamic_cast<QueuedWrite *>(keeper->running(key))
                                               : nullptr;
    }

    // What waits for the running write (it replaces what waited before).
    void wait(T value) { m_waiting = std::move(value); }
    std::optional<T> takeWaiting() { return std::exchange(m_waiting, std::nullopt); }
    bool hasWaiting() const { return m_waiting.has_value(); }
    // What the last write was to write: after a failure, what the service does not hold.
    const std::optional<T> &last() const { return m_last; }
    void setLast(T value) { m_last = std::move(value); }
    // What the loop will leave on the service if all goes well: what waits, else the last write.
    std::optional<T> newest() const { return m_waiting ? m_waiting : m_last; }
    // What the service holds as far as the loop knows (before its first write: what was shown).
    const std::optional<T> &held() const { return m_held; }
    void setHeld(std::optional<T> value) { m_held = std::move(value); }

private:
    std::optional<T> m_waiting;
    std::optional<T> m_last;
    std::optional<T> m_held;
};
