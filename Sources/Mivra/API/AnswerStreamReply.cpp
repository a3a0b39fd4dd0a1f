#include "AnswerStreamReply.h"

#include "API/Transfer.h"

AnswerStreamReply::AnswerStreamReply(QNetworkAccessManager *session,
                                     const APIClient::Request &request,
                                     AnswerEvents::TextCallback onTool,
                                     AnswerEvents::TextCallback onText,
                                     AnswerEvents::DoneDecoder decodeDone, QObject *parent)
    : QObject(parent), m_transfer(std::make_unique<Transfer>(session, request)),
      m_events(std::move(onTool), std::move(onText), std::move(decodeDone))
{
    connect(m_transfer.get(), &Transfer::headReceived, this, &AnswerStreamReply::onHead);
    connect(m_transfer.get(), &Transfer::readyRead, this, &AnswerStreamReply::onReadyRead);
    connect(m_transfer.get(), &Transfer::finished, this, &AnswerStreamReply::onFinished);
}

AnswerStreamReply::~AnswerStreamReply() = default;

void AnswerStreamReply::abort()
{
    if (!isFinished() && m_transfer && m_transfer->reply())
        m_transfer->reply()->abort();
}

void AnswerStreamReply::onHead()
{
    if (m_mode != Mode::Head)
        return;
    QNetworkReply *reply = m_transfer->reply();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        m_mode = Mode::Ignore;
        m_error = APIError(0, std::nullopt, QStringLiteral("No HTTP response"));
        return; // reported when the transfer ends
    }
    m_status = status.toInt();
    m_events.setStatus(m_status);
    if (m_status == 404 || m_status == 405) {
        // No stream endpoint: the body is left unread and the plain endpoint asked instead.
        m_mode = Mode::Ignore;
        end(Outcome::NoStream);
        return;
    }
    const bool isStream = m_transfer->contentType().contains("text/event-stream");
    m_mode = m_status >= 200 && m_status <= 299 && isStream ? Mode::Stream : Mode::Collect;
}

void AnswerStreamReply::onReadyRead()
{
    if (m_mode == Mode::Head)
        onHead();
    if (!m_transfer || isFinished())
        return;
    QNetworkReply *reply = m_transfer->reply();
    switch (m_mode) {
    case Mode::Stream: {
        const QByteArray bytes = reply->readAll();
        m_streamed += bytes.size();
        if (m_streamed > ResponseLimits::answerStreamBytes) {
            m_transfer->stopTooLarge(); // reported by onFinished
            break;
        }
        m_events.feed(bytes);
        if (m_events.isOverflowed()) {
            m_transfer->stopTooLarge();
        } else if (m_events.error()) {
            // The service's failure ends the answer where it comes, even while its stream goes on.
            m_error = m_events.error();
            end(Outcome::Failed);
        }
        break;
    }
    case Mode::Collect:
        m_collected += reply->readAll();
        if (m_collected.size() > ResponseLimits::answerBytes) {
            m_collected.clear();
            m_transfer->stopTooLarge();
        }
        break;
    default:
        reply->readAll();
        break;
    }
}

void AnswerStreamReply::onFinished()
{
    if (isFinished())
        return;
    if (m_mode == Mode::Head && !m_transfer->transportError() && !m_transfer->crossOriginRedirect())
        onHead();
    if (isFinished())
        return;
    if (m_transfer->isTooLarge())
        return endTooLarge();
    if (const std::optional<TransportError> error = m_transfer->transportError()) {
        // A broken read drops whatever the stream had produced so far.
        m_transportError = error;
        m_error.reset();
        end(Outcome::TransferFailed);
        return;
    }
    if (m_transfer->crossOriginRedirect()) {
        m_error = APIClient::parseError(m_transfer->status(), {});
        end(Outcome::Failed);
        return;
    }
    onReadyRead();
    if (m_transfer->isTooLarge())
        return endTooLarge();
    switch (m_mode) {
    case Mode::Stream:
        m_events.finish();
        if (m_events.error()) {
            m_error = m_events.error();
            end(Outcome::Failed);
        } else if (m_events.isAnswered()) {
            end(Outcome::Answered);
        } else {
            m_error = APIError(
                0, QStringLiteral("assistant_incomplete"),
                QStringLiteral("The assistant did not finish answering. Please try again."));
            end(Outcome::Failed);
        }
        break;
    case Mode::Collect:
        // A refusal, or a success that is no event stream: either way the body is read as the
        // service's error, and a success keeps its status.
        m_error = APIClient::parseError(m_status, m_collected);
        end(Outcome::Failed);
        break;
    default:
        if (!m_error)
            m_error = APIError(0, std::nullopt, QStringLiteral("No HTTP response"));
        end(Outcome::Failed);
        break;
    }
}

void AnswerStreamReply::endTooLarge()
{
    // The events handed on so far stand; nothing of the cut-off rest is read.
    m_error = ResponseLimits::tooLarge(m_status);
    end(Outcome::Failed);
}

void AnswerStreamReply::end(Outcome outcome)
{
    if (isFinished())
        return;
    m_outcome = outcome;
    if (outcome == Outcome::NoStream || (outcome == Outcome::Failed && !m_transfer->isFinished())) {
        // Stop the transfer (its body is not wanted), later: this may run inside its signal.
        m_transfer->disconnect(this);
        m_transfer.release()->deleteLater();
    }
    emit finished();
}
