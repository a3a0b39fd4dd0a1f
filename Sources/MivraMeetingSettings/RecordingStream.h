#pragma once

// The stream address of a recording file (authorised by a download token in the query), the tiny
// ranged probe that tells which container a stream holds before the player gets it, and the
// throttle on renewing an expired token during playback.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <exception>
#include <optional>

class QNetworkAccessManager;

// Lets the caller abandon a probe: a pending one fails at once with a cancellation, and one not
// yet started never sends its request.
class RecordingProbeCancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel();
    bool isCancelled() const { return m_cancelled; }
Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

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

inline constexpr int probeTimeoutMs = 20000;
inline constexpr qint64 probeMinBytes = 4;
inline constexpr qint64 probeMaxBytes = 12;

// "<base>/download/<upload>/file/<file>?token=..&inline=1[&recordingVersion=..]"; each id is
// percent-encoded as one path segment.
std::optional<QUrl> url(const QUrl &baseURL, const QString &uploadId, const QString &fileId,
                        const QString &token, const std::optional<QString> &version);
// GET of bytes 0-11 with "probe=1" last in the query, bypassing every cache.
QNetworkRequest probeRequest(const QUrl &url, int timeoutMs = probeTimeoutMs);
// Matroska and WebM open with the EBML signature 1A 45 DF A3.
bool isMatroska(const QByteArray &data);

// Downloads the first 4 to 12 bytes through the probe request. With no `network`, a private
// manager is used (no shared cookies, cache or credentials). Throws RecordingStreamError.
QCoro::Task<QByteArray> prefix(QUrl url, QNetworkAccessManager *network = nullptr,
                               QPointer<RecordingProbeCancellation> cancellation = nullptr,
                               int timeoutMs = probeTimeoutMs);

} // namespace RecordingStream

// Allows one token renewal per 50 minutes, counted from the last issue or renewal.
struct RecordingStreamRenewal {
    explicit RecordingStreamRenewal(const QDateTime &issuedAt) : lastAttempt(issuedAt) {}
    bool beginRecovery(const QDateTime &now);
    QDateTime lastAttempt;
};
