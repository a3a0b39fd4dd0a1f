#include "Models/QueuedWrite.h"

QueuedWriteBase::QueuedWriteBase(QString title, QObject *parent)
    : PendingSave(parent), m_title(std::move(title))
{
}

void QueuedWriteBase::begin()
{
    m_running = true;
    m_failed = false;
    m_error.clear();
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

void QueuedWriteBase::outlive(SaveKeeper *keeper, const SaveKeeper::Key &key)
{
    if (!m_running)
        return;
    m_viewGone = true;
    if (keeper && !key.userId.isEmpty() && keeper->keep(this, key))
        return;
    setParent(nullptr);
    m_alone = true;
}
