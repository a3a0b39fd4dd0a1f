/*
 * Follows one keeper at a time for a view, passing on only the unsavedKept signals whose key the
 * view claims, and reports the end of a joined write once. Both kinds of connection have the view
 * as their context, so they end with it.
 */
#include "Models/SaveKeeperWatch.h"

SaveKeeperWatch::SaveKeeperWatch(QObject *view, std::function<bool(const SaveKeeper::Key &)> mine,
                                 std::function<void()> reclaim)
    : m_view(view), m_mine(std::move(mine)), m_reclaim(std::move(reclaim))
{
}

SaveKeeperWatch::~SaveKeeperWatch()
{
    // The slot captures this watch but is bound to the view's life, so a watch that goes first
    // must cut it.
    QObject::disconnect(m_kept);
}

bool SaveKeeperWatch::setKeeper(SaveKeeper *keeper)
{
    if (m_keeper == keeper)
        return false;
    QObject::disconnect(m_kept);
    m_keeper = keeper;
    if (keeper)
        m_kept = QObject::connect(keeper, &SaveKeeper::unsavedKept, m_view,
                                  [this](const QString &user, const QString &team,
                                         const QString &kind, const QString &subject) {
                                      if (m_mine({user, team, kind, subject}))
                                          m_reclaim();
                                  });
    return true;
}

void SaveKeeperWatch::whenEnded(QueuedWriteBase *write, std::function<void()> ended) const
{
    // The slot has to cut its own connection, which is known only after connect returns, so the
    // two share it on the heap.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(write, &PendingSave::saveEnded, m_view,
                                   [write, connection, ended = std::move(ended)] {
                                       if (write->isSaving())
                                           return;
                                       QObject::disconnect(*connection);
                                       ended();
                                   });
}
