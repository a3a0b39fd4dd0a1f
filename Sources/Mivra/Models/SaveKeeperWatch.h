#pragma once

// A view's watch of the program's `SaveKeeper`, the same for every view that queues writes: it
// tells the view when a save of one of its keys ended unsaved with nobody showing it (the view
// takes it back), and finds the write loop of a thing the view shows still running there, which
// the view joins: its own writes of that thing wait behind the running one, it shows the loop
// busy, and it hears when the loop ends (before the write is let go).

#include "Models/QueuedWrite.h"
#include "Models/SaveKeeper.h"

#include <QPointer>
#include <functional>

class SaveKeeperWatch {
public:
    // `mine` tells a key the view shows; `reclaim` takes back what the keeper holds for it.
    SaveKeeperWatch(QObject *view, std::function<bool(const SaveKeeper::Key &)> mine,
                    std::function<void()> reclaim);
    ~SaveKeeperWatch();
    SaveKeeperWatch(const SaveKeeperWatch &) = delete;
    SaveKeeperWatch &operator=(const SaveKeeperWatch &) = delete;

    SaveKeeper *keeper() const { return m_keeper; }
    // Watches `keeper` instead; false when it is the one watched already.
    bool setKeeper(SaveKeeper *keeper);

    // The loop of `key` running in the keeper, joined: `ended` is called once when it ends. None
    // when no loop of that thing runs.
    template <typename T>
    QueuedWrite<T> *join(const SaveKeeper::Key &key,
                         std::function<void(QueuedWrite<T> *)> ended) const
    {
        QueuedWrite<T> *write = QueuedWrite<T>::runningIn(m_keeper, key);
        if (write)
            whenEnded(write, [write, ended = std::move(ended)] { ended(write); });
        return write;
    }

private:
    void whenEnded(QueuedWriteBase *write, std::function<void()> ended) const;

    QObject *m_view;
    std::function<bool(const SaveKeeper::Key &)> m_mine;
    std::function<void()> m_reclaim;
    QPointer<SaveKeeper> m_keeper;
    QMetaObject::Connection m_kept;
};
