#include "Models/QueuedWrite.h"

QueuedWriteBase::QueuedWriteBase(QString title, QObject *parent)
    : PendingSave(parent), m_title(std::move(title))
{
}

void QueuedWriteBase::begin(SaveKeeper *keeper, const SaveKeeper::Key &key)
{
    m_running = true;
    m_failed = false;
    m_error.clear();
    m_keeper = keeper;
    m_key = key;
    if (keeper && !key.userId.isEmpty())
        keeper->track(this, key);
}

void QueuedWriteBase::end(const QString &failure)
{
    m_running = false;
    m_failed = !failure.isEmpty();
    m_error = failure;
    Q_EMIT saveEnded();
    if (m_alone)
        deleteLater();
}

void QueuedWriteBase::outlive(const QObject *view)
{
    if (!m_running || parent() != view)
        return;
    m_viewGone = true;
    if (m_keeper && !m_key.userId.isEmpty() && m_keeper->keep(this, m_key))
        return;
    setParent(nullptr);
    m_alone = true;
}
