/*
 * Serves stored and generated recordings over HTTP and keeps the state of download tokens. A
 * request's Range header is turned into one inclusive byte span, which is answered in one piece
 * when short and otherwise fed to the connection bit by bit as it drains. A recording's bytes and
 * its content type are stored under the same key, so both have to be written and read through the
 * same ids. Expired tokens are kept as a set of entries in the server's state, where a missing
 * entry means the token still works.
 */
#include "MediaRoutes.h"

#include "MeetingJson.h"
#include "RouteHelpers.h"

#include <QPointer>
#include <QRegularExpression>
#include <memory>

namespace LocalService {

namespace {

constexpr qint64 pieceBytes = 256 * 1024;
constexpr qint64 queuedBytes = 1024 * 1024; // what a connection may hold unsent

QString mediaKey(const QString &uploadId, const QString &fileId)
{
    return str("media/%1/%2").arg(uploadId, fileId);
}

// Writes bytes [from, to] of `media` as the peer takes them.
class PacedBody : public QObject {
public:
    // `to` is inclusive while m_end is one past it. The stream is the parent, so this object lives
    // as long as the connection and nobody else has to delete it.
    PacedBody(Stream *stream, MediaSource media, qint64 from, qint64 to)
        : QObject(stream), m_stream(stream), m_media(std::move(media)), m_next(from), m_end(to + 1)
    {
        connect(stream, &Stream::drained, this, &PacedBody::pump);
        pump();
    }

private:
    void pump()
    {
        if (!m_stream || !m_stream->isOpen())
            return;
        // The queue is checked before a piece is added, so less than 1.25 MiB is ever waiting. A
        // span of 1,200,000 bytes goes out as four pieces of 262,144 and a last one of 151,424.
        while (m_next < m_end && m_stream->bytesToWrite() < queuedBytes) {
            const qint64 n = qMin(pieceBytes, m_end - m_next);
            // The read has to return exactly n bytes, because the position moves on by n and the
            // length was already announced.
            m_stream->write(m_media.read(m_next, n));
            m_next += n;
        }
        if (m_next >= m_end)
            m_stream->close();
    }

    QPointer<Stream> m_stream;
    MediaSource m_media;
    qint64 m_next;
    qint64 m_end;
};

} // namespace

void sendMedia(const Request &request, Reply &reply, const QByteArray &bytes,
               const QByteArray &contentType)
{
    // The bytes are shared with the store, not copied.
    sendMedia(request, reply,
              MediaSource{bytes.size(),
                          [bytes](qint64 from, qint64 length) {
                              // The captured array keeps the bytes alive while a slow reader is
                              // served, even if the store gets a new recording meanwhile.
                              return QByteArray(bytes.constData() + from, length);
                          }},
              contentType);
}

void sendMedia(const Request &request, Reply &reply, const MediaSource &media,
               const QByteArray &contentType)
{
    const qint64 size = media.size;
    QList<QPair<QByteArray, QByteArray>> headers{{"Accept-Ranges", "bytes"}};
    const QByteArray range = request.header("range").trimmed();
    qint64 from = 0;
    qint64 to = size - 1;
    int status = 200;
    if (!range.isEmpty()) {
        static const QRegularExpression pattern(str("^bytes=(\\d*)-(\\d*)$"));
        const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(range));
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
            reply.error(416, str("bad_range"), str("Unsupported range"));
            return;
        }
        // With 1000 bytes, "bytes=-300" gives 700 to 999, and a count above the size gives the
        // whole recording.
        if (m.captured(1).isEmpty()) { // the last n bytes
            from = qMax<qint64>(0, size - m.captured(2).toLongLong());
        } else {
            from = m.captured(1).toLongLong();
            // An end past the recording is cut to its last byte: "bytes=900-5000" of 1000 bytes
            // becomes 900 to 999, which is 100 bytes.
            if (!m.captured(2).isEmpty())
                to = qMin(to, m.captured(2).toLongLong());
        }
        // Also catches "bytes=-0" and every range of an empty recording, since from then equals
        // the size.
        if (from >= size || from > to) {
            reply.send(416, QByteArray(), "text/plain",
                       {{"Content-Range", "bytes */" + QByteArray::number(size)}});
            return;
        }
        status = 206;
        headers.append({"Content-Range", "bytes " + QByteArray::number(from) + "-" +
                                             QByteArray::number(to) + "/" +
                                             QByteArray::number(size)});
    }
    const qint64 length = size == 0 ? 0 : to - from + 1;
    // Below 1 MiB the whole span fits the queue limit, so pacing would gain nothing.
    if (length < 4 * pieceBytes) {
        reply.send(status, length > 0 ? media.read(from, length) : QByteArray(), contentType,
                   headers);
        return;
    }
    if (Stream *stream = reply.body(status, contentType, length, headers))
        new PacedBody(stream, media, from, to);
}

QByteArray storedMedia(Server &server, const QString &uploadId, const QString &fileId)
{
    return server.blob(mediaKey(uploadId, fileId));
}

bool putRecording(Server &server, const QString &reviewUriId, const QByteArray &bytes,
                  const QByteArray &contentType)
{
    const std::optional<QJsonObject> review =
        find(server, str("reviews"), str("uriId"), reviewUriId);
    if (!review)
        return false;
    const QString uploadId = uploadIdOf(*review);
    const QString fileId = recordingFileIdOf(*review);
    if (uploadId.isEmpty() || fileId.isEmpty())
        return false;
    server.putBlob(mediaKey(uploadId, fileId), bytes);
    setEntry(server, str("mediaTypes"), mediaKey(uploadId, fileId),
             QString::fromLatin1(contentType));
    return true;
}

QByteArray storedMediaType(Server &server, const QString &uploadId, const QString &fileId)
{
    return entry(server, str("mediaTypes"), mediaKey(uploadId, fileId)).toString().toLatin1();
}

bool isTokenExpired(Server &server, const QString &token)
{
    return entry(server, str("downloadTokensExpired"), token).toBool();
}

void expireDownloadTokens(Server &server)
{
    const QJsonObject tokens = server.state().value(str("downloadTokens")).toObject();
    // The loop runs over a copy of the tokens, so writing entries to the state cannot disturb it.
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        setEntry(server, str("downloadTokensExpired"), it.key(), true);
}

void renewDownloadToken(Server &server, const QString &token)
{
    QJsonObject expired = server.state().value(str("downloadTokensExpired")).toObject();
    expired.remove(token);
    // The object read above is a copy, so the removal only counts once it is written back.
    server.state().insert(str("downloadTokensExpired"), expired);
}

} // namespace LocalService
