#include "NotesStream.h"

#include "API/ResponseLimits.h"
#include "API/SignalWait.h"
#include "API/Transfer.h"

NotesStream::NotesStream(std::unique_ptr<Transfer> transfer, QObject *parent)
    : QObject(parent), m_transfer(std::move(transfer)), m_status(m_transfer->status())
{
    connect(m_transfer.get(), &Transfer::readyRead, this, &NotesStream::pull);
    connect(m_transfer.get(), &Transfer::finished, this, &NotesStream::finish);
    pull();
    if (m_transfer->isFinished())
        finish();
}

NotesStream::~NotesStream() = default;

void NotesStream::pull()
{
    if (m_ended || m_transfer->isTooLarge() || !m_transfer->reply())
        return;
    const QByteArray bytes = m_transfer->reply()->readAll();
    if (bytes.isEmpty())
        return;
    // The reader keeps an unfinished line until its end arrives: a line without end, or a
    // backlog the reader does not take, stops the stream instead of growing without limit.
    bool tooLarge = m_buffer.size() + bytes.size() > ResponseLimits::streamBacklogBytes;
    qsizetype start = 0;
    for (qsizetype end; !tooLarge && (end = bytes.indexOf('\n', start)) >= 0; start = end + 1) {
        tooLarge = m_lineBytes + (end - start) > ResponseLimits::streamLineBytes;
        m_lineBytes = 0;
    }
    m_lineBytes += bytes.size() - start;
    if (tooLarge || m_lineBytes > ResponseLimits::streamLineBytes) {
        m_transfer->stopTooLarge(); // ends the transfer; finish() reports it
        if (m_transfer->isFinished())
            finish();
        return;
    }
    m_buffer += bytes;
    emit readyRead();
    emit changed();
}

void NotesStream::finish()
{
    if (m_ended)
        return;
    pull();
    if (m_ended)
        return;
    if (m_transfer->isTooLarge()) {
        m_buffer.clear(); // part of an overlong stream is not handed on
        m_apiError = ResponseLimits::tooLarge(m_status);
    } else {
        m_error = m_transfer->transportError();
    }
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
    // `changed` may fire twice before this resumes (bytes, then the end).
    while (m_buffer.isEmpty() && !m_ended)
        co_await nextEmission(this, &NotesStream::changed); // more bytes, or the end
    if (!m_buffer.isEmpty())
        co_return readAvailable();
    if (m_apiError)
        throw *m_apiError;
    if (m_error)
        throw *m_error;
    co_return QByteArray();
}
