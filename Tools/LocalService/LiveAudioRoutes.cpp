/*
 * Plays the server's side of a live audio stream and keeps a log of it in the server's JSON state.
 * A session request stores a token there; the socket handler spends that token, appends a
 * connection record and opens a live entry in the pipeline. From then on the socket's callbacks
 * carry two numbers, the record's place in the log and the pipeline's handle. Audio and messages
 * go to the pipeline first and into the log second. The state is read as copies, so a change
 * counts only once it is stored back.
 */
#include "Pipeline.h"
#include "Server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>
#include <QWebSocket>

namespace LocalService {

namespace {
const QString kLiveAudio = QStringLiteral("liveAudio");

// Returns a copy: editing the result changes nothing until setLiveState puts it back. A missing
// entry reads as an empty object, so callers need no check before the first session.
QJsonObject liveState(Server &server)
{
    return server.state().value(kLiveAudio).toObject();
}

// Replaces the whole liveAudio object, so `live` has to come from a fresh liveState call; anything
// written to the state in between is lost.
void setLiveState(Server &server, const QJsonObject &live)
{
    server.state().insert(kLiveAudio, live);
}

// Updates the record of connection `index` in state.liveAudio.connections.
void updateConnection(Server &server, int index, const std::function<void(QJsonObject &)> &change)
{
    QJsonObject live = liveState(server);
    QJsonArray connections = live.value(QStringLiteral("connections")).toArray();
    // An index outside the stored list, for example after the list was emptied, leaves the state
    // as it is and `change` is not called.
    if (index < 0 || index >= connections.size())
        return;
    QJsonObject connection = connections.at(index).toObject();
    // `change` edits a copy of the record, which is then put back level by level: record into
    // array, array into live, live into state. It must not write liveAudio itself, because the
    // copy taken above would overwrite that.
    change(connection);
    connections.replace(index, connection);
    live.insert(QStringLiteral("connections"), connections);
    setLiveState(server, live);
}
} // namespace

// Live audio of a recording: POST ".../live-session" hands out a socket address with a one-use
// token; the socket "/live/audio" takes binary PCM blocks and text messages ("speaker.events",
// "audio.done"), hands them to the pipeline (which recognises the meeting's live transcript) and
// records what arrived under state.liveAudio.connections. Tests steer it with
// state.liveAudio: "sessionStatus" (answer the session request with this error status),
// "language", "urlQuery" (query items already in the socket address), "socketUrl" (another socket
// address), "dropAfterBlocks" (close a connection after that many blocks).
void registerLiveAudioRoutes(Server &server)
{
    // The route handlers keep this plain pointer and so rely on the server being alive when they
    // run. The socket callbacks below take a QPointer instead.
    Server *s = &server;

    server.route("POST", QStringLiteral("/team/:teamId/reviews/:reviewUriId/live-session"),
                 [s](const Request &request, Reply &reply) {
                     if (request.bearerToken().isEmpty()) {
                         reply.error(401, QStringLiteral("auth_required"),
                                     QStringLiteral("Sign in required"));
                         return;
                     }
                     QJsonObject live = liveState(*s);
                     // The count is raised before the outcome is known and is stored on both paths
                     // below, so refused requests count too. A request without a bearer token
                     // returned earlier and is not counted.
                     live.insert(QStringLiteral("sessionRequests"),
                                 live.value(QStringLiteral("sessionRequests")).toInt() + 1);
                     const int forced = live.value(QStringLiteral("sessionStatus")).toInt();
                     // Only values from 400 up force an error; a missing status reads as 0 and the
                     // session is granted.
                     if (forced >= 400) {
                         setLiveState(*s, live);
                         reply.error(forced, QStringLiteral("live_unavailable"),
                                     QStringLiteral("Live transcription unavailable"));
                         return;
                     }
                     // The suffix adds characters that some encoders rewrite in a query. The
                     // socket handler compares decoded text, so the client has to encode the token
                     // such that it decodes to exactly this string.
                     const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                           QStringLiteral("+x/y");
                     // Two sessions of one review share this id and differ only in their token.
                     const QString meetingId =
                         QStringLiteral("live-") + request.param(QStringLiteral("reviewUriId"));
                     // Tokens wait in this list until a socket uses them, so several sessions can
                     // be open for connection at the same time.
                     QJsonArray tokens = live.value(QStringLiteral("tokens")).toArray();
                     tokens.append(QJsonObject{{QStringLiteral("token"), token},
                                               {QStringLiteral("meetingId"), meetingId},
                                               {QStringLiteral("reviewUriId"),
                                                request.param(QStringLiteral("reviewUriId"))}});
                     live.insert(QStringLiteral("tokens"), tokens);
                     setLiveState(*s, live);

                     QUrl url = s->webSocketUrl(QStringLiteral("/live/audio"));
                     if (live.contains(QStringLiteral("socketUrl")))
                         url = QUrl(live.value(QStringLiteral("socketUrl")).toString());
                     const QString extra = live.value(QStringLiteral("urlQuery")).toString();
                     // setQuery replaces the whole query, including one that came with socketUrl.
                     // The client then has to add token and meetingId to an address that already
                     // has query items.
                     if (!extra.isEmpty())
                         url.setQuery(extra);
                     QJsonObject data{{QStringLiteral("url"), url.toString()},
                                      {QStringLiteral("token"), token},
                                      {QStringLiteral("meetingId"), meetingId}};
                     if (live.contains(QStringLiteral("language")))
                         data.insert(QStringLiteral("language"),
                                     live.value(QStringLiteral("language")));
                     reply.envelope(data);
                 });

    server.webSocket(QStringLiteral("/live/audio"), [s](QWebSocket *socket,
                                                        const Request &request) {
        const QString token =
            request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
        const QString meetingId =
            request.query.queryItemValue(QStringLiteral("meetingId"), QUrl::FullyDecoded);
        QJsonObject live = liveState(*s);
        QJsonArray tokens = live.value(QStringLiteral("tokens")).toArray();
        qsizetype found = -1;
        QString reviewUriId;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QJsonObject issued = tokens.at(i).toObject();
            // Both values must match the same issued entry: a valid token sent with another
            // session's meetingId is refused.
            if (issued.value(QStringLiteral("token")).toString() == token &&
                issued.value(QStringLiteral("meetingId")).toString() == meetingId) {
                found = i;
                reviewUriId = issued.value(QStringLiteral("reviewUriId")).toString();
            }
        }
        // The refusal comes before anything is stored or opened, so an unknown session leaves no
        // connection record and no pipeline entry, and other tokens stay usable.
        if (found < 0) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          QStringLiteral("unknown session"));
            return;
        }
        tokens.removeAt(found); // one use per token
        live.insert(QStringLiteral("tokens"), tokens);
        QJsonArray connections = live.value(QStringLiteral("connections")).toArray();
        // The record's position before it is appended: with two earlier connections this one gets
        // index 2. The callbacks find their record by it, so records must not be removed or
        // reordered while sockets are open.
        const int index = int(connections.size());
        QJsonObject record{{QStringLiteral("meetingId"), meetingId},
                           {QStringLiteral("blocks"), 0},
                           {QStringLiteral("bytes"), 0},
                           {QStringLiteral("texts"), QJsonArray()},
                           {QStringLiteral("firstSample"), QJsonArray()}};
        const QString language =
            request.query.queryItemValue(QStringLiteral("language"), QUrl::FullyDecoded);
        if (!language.isEmpty())
            record.insert(QStringLiteral("language"), language);
        // The query is kept in its encoded form, which shows how the client escaped its values.
        record.insert(
            QStringLiteral("query"),
            request.query.toString(QUrl::FullyEncoded).replace(token, QStringLiteral("<token>")));
        connections.append(record);
        live.insert(QStringLiteral("connections"), connections);
        // One write stores both the spent token and the new record, and it comes before the
        // callbacks are connected, since they look the record up in the state.
        setLiveState(*s, live);
        // The review id comes from the issued entry and not from the socket's query. The returned
        // handle names this stream in each later pipeline call.
        const int heard = s->pipeline().openLive(reviewUriId);

        // The socket is also the context object of the three connections, so they end with it and
        // the captured socket pointer cannot outlive it.
        QObject::connect(
            socket, &QWebSocket::binaryMessageReceived, socket,
            [server = QPointer<Server>(s), socket, index, heard](const QByteArray &bytes) {
                // The server may be going away while its sockets close.
                if (!server)
                    return;
                Server *s = server;
                s->pipeline().liveAudio(heard, bytes);
                int blocks = 0;
                // The lambda runs before updateConnection returns, so `blocks` holds the new count
                // for the check below. It stays 0 if the record was not found.
                updateConnection(*s, index, [&](QJsonObject &c) {
                    blocks = c.value(QStringLiteral("blocks")).toInt() + 1;
                    c.insert(QStringLiteral("blocks"), blocks);
                    // The total is kept as a double because toInt gives 0 for a number beyond the
                    // int range; a double counts whole bytes exactly up to 2^53.
                    c.insert(QStringLiteral("bytes"),
                             c.value(QStringLiteral("bytes")).toDouble() + double(bytes.size()));
                    // The first sample of each block, to check the order of blocks.
                    QJsonArray first = c.value(QStringLiteral("firstSample")).toArray();
                    // Reads a little-endian signed 16-bit value: bytes 34 12 (hex) give 0x1234 =
                    // 4660, and FF FF give -1. The quint8 casts stop a negative char from
                    // spreading its sign into the upper bits. A block shorter than two bytes adds
                    // no entry.
                    if (bytes.size() >= 2)
                        first.append(qint16(quint8(bytes[0]) | (quint8(bytes[1]) << 8)));
                    c.insert(QStringLiteral("firstSample"), first);
                });
                // Read again for each block, so a test can change it during a stream. With 3, the
                // third block is still passed on and recorded, then the connection drops without a
                // closing handshake. The abort comes last because the disconnected callback
                // updates the same record.
                const int dropAfter =
                    liveState(*s).value(QStringLiteral("dropAfterBlocks")).toInt();
                if (dropAfter > 0 && blocks >= dropAfter)
                    socket->abort();
            });
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                         [server = QPointer<Server>(s), index, heard](const QString &text) {
                             if (!server)
                                 return;
                             Server *s = server;
                             // Text that is not a JSON object parses to an empty one and has no
                             // type. It reaches no pipeline call but is still logged below, as are
                             // unknown types.
                             const QJsonObject message =
                                 QJsonDocument::fromJson(text.toUtf8()).object();
                             const QString type = message.value(QStringLiteral("type")).toString();
                             if (type == QStringLiteral("speaker.events") &&
                                 message.value(QStringLiteral("events")).isArray())
                                 s->pipeline().liveSpeakerEvents(
                                     heard, message.value(QStringLiteral("events")).toArray());
                             else if (type == QStringLiteral("audio.done"))
                                 s->pipeline().liveEnded(heard);
                             updateConnection(*s, index, [&](QJsonObject &c) {
                                 QJsonArray texts = c.value(QStringLiteral("texts")).toArray();
                                 texts.append(text);
                                 c.insert(QStringLiteral("texts"), texts);
                             });
                         });
        QObject::connect(socket, &QWebSocket::disconnected, socket,
                         [server = QPointer<Server>(s), socket, index, heard] {
                             if (!server)
                                 return;
                             Server *s = server;
                             // Covers clients that vanish without "audio.done". After a normal end
                             // this is the second call for the same handle, so liveEnded has to
                             // cope with being called twice.
                             s->pipeline().liveEnded(heard);
                             updateConnection(*s, index, [&](QJsonObject &c) {
                                 c.insert(QStringLiteral("closeCode"), int(socket->closeCode()));
                             });
                         });
    });
}

} // namespace LocalService
