#pragma once

// The writes of one thing, one at a time: a write asked for while one of the same thing runs
// waits and is sent once that one ends, the newest only (two in flight could reach the service in
// either order). The write loop holds this object, not its view, so a write that waits outlives
// the view it was asked for in: a closing view calls `outlive`, and the program's `SaveKeeper`
// holds it (or, without one, it holds itself) until the loop ends. It ends as saved only when the
// last write was taken; one that failed stays with the keeper, with what it was to write, until a
// view of the same thing takes it back.

#include "Models/PendingSave.h"
#include "Models/SaveKeeper.h"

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

    // The write loop starts; and ends, with why its last write failed (empty: it was taken).
    void begin();
    void end(const QString &failure);
    // Its view goes while the loop runs: the loop goes on with `keeper` holding this under `key`,
    // or with nobody (it deletes itself once the loop ends). A loop that does not run goes with
    // its view.
    void outlive(SaveKeeper *keeper, const SaveKeeper::Key &key);
    // The view it was asked for went away: nothing is shown of it any more.
    bool viewGone() const { return m_viewGone; }

private:
    QString m_title;
    QString m_error;
    bool m_running = false;
    bool m_failed = false;
    bool m_viewGone = false;
    bool m_alone = false; // held by nobody: gone once the loop ends
};

template <typename T> class QueuedWrite : public QueuedWriteBase {
public:
    using QueuedWriteBase::QueuedWriteBase;

    // What waits for the running write (it replaces what waited before).
    void wait(T value) { m_waiting = std::move(value); }
    std::optional<T> takeWaiting() { return std::exchange(m_waiting, std::nullopt); }
    bool hasWaiting() const { return m_waiting.has_value(); }
    // What the last write was to write: after a failure, what the service does not hold.
    const std::optional<T> &last() const { return m_last; }
    void setLast(T value) { m_last = std::move(value); }

private:
    std::optional<T> m_waiting;
    std::optional<T> m_last;
};
