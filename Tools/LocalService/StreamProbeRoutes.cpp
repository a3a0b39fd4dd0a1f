#include "Server.h"

#include <QTimer>

namespace LocalService {

namespace {

const QByteArray matroskaHead = QByteArray::fromHex("1A45DFA3A342868101000000");
const QByteArray mp4Head = QByteArray::fromHex("000000186674797069736F6D");

void partial(Reply &reply, const QByteArray &bytes, const QByteArray &range = {})
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!range.isEmpty())
        headers.append({"Content-Range", range});
    reply.send(206, bytes, "application/octet-stream", headers);
}

// Answers a well-formed probe according to the file id, which names the behaviour under test.
void answerProbe(const QString &fileId, Reply &reply)
{
    const QByteArray head12 = matroskaHead.left(12);
    if (fileId == QLatin1String("webm"))
        return partial(reply, head12, "bytes 0-11/5000");
    if (fileId == QLatin1String("mp4"))
        return partial(reply, mp4Head, "bytes 0-11/5000");
    if (fileId == QLatin1String("whole")) // ignores the range and sends the whole file
        return reply.send(200, QByteArray(5000, 'x'), "video/webm");
    if (fileId == QLatin1String("long"))
        return partial(reply, head12 + 'x', "bytes 0-12/5000");
    if (fileId == QLatin1String("short"))
        return partial(reply, head12.left(3), "bytes 0-2/3");
    if (fileId == QLatin1String("norange"))
        return partial(reply, head12);
    if (fileId == QLatin1String("slow"))
        return reply.after(300,
                           [head12](Reply later) { partial(later, head12, "bytes 0-11/5000"); });
    if (fileId == QLatin1String("hang"))
        return reply.after(10000,
                           [head12](Reply later) { partial(later, head12, "bytes 0-11/5000"); });
    // The whole file again, chunked with no length, its first piece sent and the rest held back.
    if (fileId == QLatin1String("whole-chunked")) {
        Stream *stream = reply.stream(200, "video/webm");
        if (stream)
            stream->write(head12.left(5));
        return;
    }
    // A partial answer in pieces with no length: 5 bytes, then 8 more, the end held back.
    if (fileId == QLatin1String("pieces")) {
        Stream *stream =
            reply.stream(206, "application/octet-stream", {{"Content-Range", "bytes 0-11/5000"}});
        if (!stream)
            return;
        stream->write(head12.left(5));
        QTimer::singleShot(50, stream, [stream, head12] { stream->write(head12.mid(5) + 'x'); });
        return;
    }
    if (fileId == QLatin1String("drop"))
        return reply.drop();
    reply.error(404, QStringLiteral("not_found"), QStringLiteral("No such file."));
}

} // namespace

// The recording download endpoint as the player's container probe sees it: a download token in
// the query, a ranged GET for the first 12 bytes and "probe=1"; anything else is refused. Mounted
// under its own base path so that it never shadows the service's real "/download/" files.
void registerStreamProbeRoutes(Server &server)
{
    server.route("GET", QStringLiteral("/stream-probe/download/:uploadId/file/:fileId"),
                 [](const Request &request, Reply &reply) {
                     if (request.query.queryItemValue(QStringLiteral("token")).isEmpty())
                         return reply.error(401, QStringLiteral("unauthorized"),
                                            QStringLiteral("Download token required."));
                     if (request.header("range") != "bytes=0-11" ||
                         request.query.allQueryItemValues(QStringLiteral("probe")) !=
                             QStringList{QStringLiteral("1")})
                         return reply.error(400, QStringLiteral("bad_probe"),
                                            QStringLiteral("Expected a ranged probe."));
                     answerProbe(request.param(QStringLiteral("fileId")), reply);
                 });
}

} // namespace LocalService
