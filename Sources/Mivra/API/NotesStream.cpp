#include "NotesStream.h"

#include "API/Transfer.h"

#include <QCoro/QCoroSignal>

NotesStream::NotesStream(std::unique_ptr<Transfer> transfer, QObject *parent)
    : QObject(parent), m_transfer(std::move(transfer)), m_status(m_transfer->status())
{
    connect(m_transfer.get(), &Transfer::readyRead, this, &NotesStream::pull);
    connect(m_transfer.get(), &Transfer::finished, this, &NotesStream::finish);
    m_buffer = m_transfer->reply()->readAll();
    if (m_transfer->isFinished())
        finish();
}

NotesStream::~NotesStream() = default;

void NotesStream::pull()
{
    const QByteArray bytes = m_transfer->reply()->readAll();
    if (bytes.isEmpty())
        return;
    m_buffer += bytes;
    emit readyRead();
    emit changed();
}

void NotesStream::finish()
{
    if (m_ended)
        return;
    pull();
    m_error = m_transfer->transportError();
    m_ended = true;
    emit ended();
    emit changed();
}

QByteArray NotesStream::readAvailable()
{
    return std::exchange(m_buffer, QByteArray());
}

QCoro::Task<QByteArray> NotesStream::read()
{
    while (m_buffer.isEmpty() && !m_ended)
        co_await qCoro(this, &NotesStream::changed); // more bytes, or the end
    if (!m_buffer.isEmpty())
        co_return readAvailable();
    if (m_error)
        throw *m_error;
    co_return QByteArray();
}
