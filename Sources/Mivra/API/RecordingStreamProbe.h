#pragma once

// The tiny ranged probe that tells which container a recording's stream holds before the player
// gets it (the address and the container rules are in MivraMeetingSettings/RecordingStream.h).

#include "API/RequestCancellation.h"
#include "MivraMeetingSettings/RecordingStream.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <exception>
#include <optional>

class BoundedSession;

// Why a probe failed: the answer was not a 4-to-12-byte partial answer, the transport failed
// (`networkError` says how), or the caller cancelled.
class RecordingStreamError : public std::exception {
public:
    enum Kind { badServerResponse, transport, cancelled };
    RecordingStreamError(Kind kind,
                         QNetworkReply::NetworkError networkError = QNetworkReply::NoError)
        : m_kind(kind), m_networkError(networkError)
    {
    }
    Kind kind() const { return m_kind; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    const char *what() const noexcept override;

private:
    Kind m_kind;
    QNetworkReply::NetworkError m_networkError;
};

namespace RecordingStream {

// Whether an answer's head is the probe's: 206, an announced length of 4 to 12 bytes and a
// "Content-Range" from byte 0.
bool isProbeAnswerHead(int status, const QByteArray &contentLength, const QByteArray &contentRange);

// GET of bytes 0-11 with "probe=1" last in the query, bypassing every cache; redirects are
// followed only hop by hop, each checked as the service's own address is (https, or http on
// this computer).
QNetworkRequest probeRequest(const QUrl &url, int timeoutMs = probeTimeoutMs);

// What a probe found: the first bytes, and the address to stream them from (`url` itself, or
// where its redirects led, without the probe's mark).
struct StreamProbe {
    QByteArray prefix;
    QUrl address;
};

// Downloads the first 4 to 12 bytes through the probe request (BoundedFetch). With no `network`,
// a session of its own is used. Throws RecordingStreamError.
QCoro::Task<QByteArray> prefix(QUrl url, BoundedSession *network = nullptr,
                               QPointer<RequestCancellation> cancellation = nullptr,
                               int timeoutMs = probeTimeoutMs);
// The same, with the address the bytes came from. A redirect to an address the rule refuses
// fails as a bad server response.
QCoro::Task<StreamProbe> probeStream(QUrl url, BoundedSession *network = nullptr,
                                     QPointer<RequestCancellation> cancellation = nullptr,
                                     int timeoutMs = probeTimeoutMs);

} // namespace RecordingStream
