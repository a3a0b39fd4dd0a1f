/*
 * Reads one bodiless HTTP/1.1 exchange on the reply's own thread from a socket of its own, and
 * shows it as a network reply. start() writes the request and from then on pump() drives
 * everything: pumpOnce() repeats take(), which moves bytes from the socket to m_in, parses them by
 * m_stage, and puts body bytes in m_body, by way of m_packedBody and zlib when the answer is
 * compressed. Signals of progress come out of pumpOnce() only, so the parser never runs code of
 * the reader's. The reader's bound limits what is held: reading makes room and queues another
 * pump. The reply ends through complete() or fail(), which drop the socket and mark it finished
 * before they signal.
 */
#include "SocketReply.h"

#include <QLocale>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

// What the socket itself may hold unread on top of the reply's own bound.
constexpr qint64 socketBufferBytes = 256 * 1024;
// A head line, and the whole head, past which the answer is not taken for HTTP.
constexpr qsizetype headLineBytes = 64 * 1024;
// The count runs on over interim answers, since a new status line clears m_headers but not
// m_headBytes.
constexpr qsizetype headBytes = 256 * 1024;
// Counted for each head on its own. A folded line adds to the field before it and takes no place;
// a field that comes when 200 are held fails the answer.
constexpr int headFields = 200;
// A chunk's size line: a few hex digits and perhaps an extension.
constexpr qsizetype chunkLineBytes = 4 * 1024;

// start() puts both the name and the value of a header to this, and one bad header fails the whole
// reply: nothing is sent, not even the rest of the head.
bool isCleanHeaderText(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// The error Qt gives an answer with this status.
QNetworkReply::NetworkError errorForStatus(int status)
{
    switch (status) {
    case 400:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        // A status not listed falls back on its hundred: 429 gives UnknownContentError and 502
        // UnknownServerError. What is left, such as 200, 302 or 600, gives NoError, and complete()
        // then ends without an error.
        if (status >= 400 && status < 500)
            return QNetworkReply::UnknownContentError;
        if (status >= 500 && status < 600)
            return QNetworkReply::UnknownServerError;
        return QNetworkReply::NoError;
    }
}

// Turns the system locale into a header value: de_DE gives "de-DE,en,*", en_US gives "en-US,*" as
// English is already named, and the C locale, which names no language, gives "en,*".
QByteArray acceptLanguage()
{
    const QString system = QLocale::system().name().replace(u'_', u'-');
    if (system == QLatin1String("C"))
        return "en,*";
    if (system.startsWith(QLatin1String("en-")))
        return system.toLatin1() + ",*";
    return system.toLatin1() + ",en,*";
}

} // namespace

// The state of one compressed body, made by endHead() only when the answer has one. A null
// m_packed therefore means the body goes to m_body as it came.
struct SocketReply::Inflater {
    z_stream stream{};
    bool ended = false;
    // The last step filled all the room it had: more may wait inside, with no input left.
    bool full = false;
    Inflater() { inflateInit2(&stream, 15 + 32); } // zlib or gzip, told by the header
    ~Inflater() { inflateEnd(&stream); }
};

// Nothing is sent here: start() is queued, so the caller has until the next turn of the event loop
// to connect its signals and set the read bound, and even an immediate failure is signalled after
// that.
SocketReply::SocketReply(const QNetworkRequest &request, const QByteArray &method, QObject *parent)
    : QNetworkReply(parent), m_method(method)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(method == "GET"      ? QNetworkAccessManager::GetOperation
                 : method == "HEAD"   ? QNetworkAccessManager::HeadOperation
                 : method == "DELETE" ? QNetworkAccessManager::DeleteOperation
                                      : QNetworkAccessManager::CustomOperation);
    if (operation() == QNetworkAccessManager::CustomOperation)
        setAttribute(QNetworkRequest::CustomVerbAttribute, method);
    // Unbuffered keeps QIODevice from holding a second copy of its own, which would not count
    // against the read bound; m_body is the one store readers draw on.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QMetaObject::invokeMethod(this, &SocketReply::start, Qt::QueuedConnection);
}

// Defined here because destroying m_packed needs the complete Inflater type.
SocketReply::~SocketReply() = default;

// Whether another inflate step could still give something: input is waiting, or the last step ran
// out of room and zlib may hold output. False for a body that is not packed and once the stream
// has ended.
bool SocketReply::packedLeft() const
{
    return m_packed && !m_packed->ended && (m_packedAt < m_packedBody.size() || m_packed->full);
}

void SocketReply::start()
{
    // The queued call still arrives when abort() came first; without this check it would open a
    // connection for a finished reply.
    if (isFinished())
        return;
    const QUrl target = url();
    const QString scheme = target.scheme().toLower();
    const bool tls = scheme == QLatin1String("https");
    if ((!tls && scheme != QLatin1String("http")) || target.host().isEmpty()) {
        fail(ProtocolUnknownError, tr("Protocol \"%1\" is unknown").arg(target.scheme()));
        return;
    }
    // As Qt's own replies: a transfer that makes no progress for the timeout is given up.
    if (const int timeout = request().transferTimeout(); timeout > 0) {
        m_stalled.setSingleShot(true);
        m_stalled.setInterval(timeout);
        connect(&m_stalled, &QTimer::timeout, this,
                [this] { fail(OperationCanceledError, tr("Operation canceled")); });
        // Runs from before the connection is made, so connecting and the TLS handshake count too.
        // take() starts it anew whenever bytes arrive.
        m_stalled.start();
    }

    // Leaves the path and the query. An address with no path, such as one ending in "?x=1" right
    // after the host, gives "?x=1", which becomes "/?x=1" below, since a request line needs a
    // path.
    QByteArray path =
        target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!path.startsWith('/'))
        path.prepend('/');
    // The authority keeps a port that the address names, as in "host:8080", while a user name and
    // password in it stay out of the Host header.
    QByteArray head = m_method + ' ' + path + " HTTP/1.1\r\nHost: " +
                      target.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toLatin1() +
                      "\r\n";
    bool hasAgent = false;
    bool hasLanguage = false;
    bool hasEncoding = false;
    const QNetworkRequest &sent = request();
    for (const QByteArray &name : sent.rawHeaderList()) {
        const QByteArray lower = name.toLower();
        // These describe the connection and the framing, which this class decides: Host is already
        // written above, and a length or coding from the caller would announce a body that is
        // never sent.
        if (lower == "host" || lower == "connection" || lower == "content-length" ||
            lower == "transfer-encoding")
            continue;
        const QByteArray value = sent.rawHeader(name);
        // A header that would end its line early would write another header, or another request.
        if (name.isEmpty() || !isCleanHeaderText(name) || name.contains(':') ||
            !isCleanHeaderText(value)) {
            fail(ProtocolInvalidOperationError,
                 tr("The request's header \"%1\" cannot be sent.").arg(QString::fromLatin1(name)));
            return;
        }
        // Remembers what the caller set itself, in whatever case it wrote the name, so that the
        // defaults below do not add the same header twice.
        hasAgent = hasAgent || lower == "user-agent";
        hasLanguage = hasLanguage || lower == "accept-language";
        hasEncoding = hasEncoding || lower == "accept-encoding";
        head += name + ": " + value + "\r\n";
    }
    // What Qt's own requests say unless told otherwise, so the service sees the same.
    if (!hasAgent)
        head += "User-Agent: Mozilla/5.0\r\n";
    if (!hasLanguage)
        head += "Accept-Language: " + acceptLanguage() + "\r\n";
    if (!hasEncoding)
        head += "Accept-Encoding: gzip, deflate\r\n";
    // Only a custom verb gets here. A server may refuse such a method when no length is given, so
    // the empty body is announced.
    if (m_method == "POST" || m_method == "PUT" || m_method == "PATCH")
        head += "Content-Length: 0\r\n";
    // Closed by us once the answer is read: the service sees what a client going away looks like.
    head += "\r\n";

    // The proxy is chosen for the scheme, as for any other request (https_proxy, http_proxy).
    if (tls) {
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        socket->setProtocolTag(QStringLiteral("https"));
        // When this much waits unread the socket stops taking more, and TCP slows the sender down.
        // This is how a slow reader holds back the whole transfer.
        socket->setReadBufferSize(socketBufferBytes);
        socket->connectToHostEncrypted(target.host(), quint16(target.port(443)));
    } else {
        m_socket = new QTcpSocket(this);
        m_socket->setProtocolTag(QStringLiteral("http"));
        m_socket->setReadBufferSize(socketBufferBytes);
        m_socket->connectToHost(target.host(), quint16(target.port(80)));
    }
    connect(m_socket, &QIODevice::readyRead, this, &SocketReply::pump);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &SocketReply::onSocketError);
    // The close may come while bytes still wait in the socket, so it is only noted here;
    // pumpOnce() takes the rest and then judges whether the answer was complete.
    connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        m_peerClosed = true;
        pump();
    });
    // Held by the socket until it is connected (and encrypted).
    m_socket->write(head);
    // Lets parse() begin: while the stage is Connecting it returns without looking at the input.
    m_stage = Stage::StatusLine;
}

void SocketReply::setReadBufferSize(qint64 size)
{
    // Zero means no bound, as in Qt, and a negative size is taken as zero. The pump is queued
    // because a larger bound may let waiting bytes move with no new signal from the socket; before
    // start() it finds no socket and does nothing.
    QNetworkReply::setReadBufferSize(size);
    m_readAhead = std::max<qint64>(size, 0);
    schedulePump();
}

qint64 SocketReply::bytesAvailable() const
{
    return unread() + QNetworkReply::bytesAvailable();
}

// Gives 0 while more may come and -1 only once the reply is finished and read out, which is how
// QIODevice tells a pause from the end. What is read is skipped by m_bodyAt and not cut off each
// time.
qint64 SocketReply::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, unread());
    if (count <= 0)
        return isFinished() ? -1 : 0;
    memcpy(data, m_body.constData() + m_bodyAt, size_t(count));
    m_bodyAt += count;
    if (m_bodyAt == m_body.size()) {
        m_body.truncate(0);
        m_bodyAt = 0;
    }
    // Room was made: what waits in the socket is taken at the next turn, not inside this read.
    if (m_socket && !isFinished())
        schedulePump();
    return count;
}

// However many calls come before the next turn, one pump is queued. pump() clears the flag first,
// so a call made while it runs queues a further one.
void SocketReply::schedulePump()
{
    if (std::exchange(m_pumpQueued, true))
        return;
    QMetaObject::invokeMethod(this, &SocketReply::pump, Qt::QueuedConnection);
}

void SocketReply::pump()
{
    m_pumpQueued = false;
    if (m_inPump) {
        schedulePump(); // a reader waited inside a signal of ours; it goes on after it
        return;
    }
    // A handler of one of the signals may delete the reply, and m_inPump would then be written to
    // freed memory.
    QPointer<SocketReply> alive(this);
    m_inPump = true;
    pumpOnce();
    if (alive)
        m_inPump = false;
}

// Each round takes what fits, signals it, and ends the reply if the answer is complete; rounds go
// on until one changes nothing. What is left after that waits for the socket or for the reader.
void SocketReply::pumpOnce()
{
    QPointer<SocketReply> alive(this);
    // An answer that arrives as fast as it is taken (tens of megabytes from a service on this
    // machine) is taken a slice a turn of the event loop, the rest at the next turn: the
    // window's own work goes on between the slices.
    constexpr qint64 sliceBytes = 1024 * 1024;
    const qint64 receivedAtStart = m_received;
    while (m_socket && !isFinished()) {
        const qint64 receivedBefore = m_received;
        const qsizetype pendingBefore = m_in.size() - m_inAt;
        const qsizetype packedBefore = m_packedAt;
        const qint64 waitingBefore = m_socket->bytesAvailable();
        if (!take()) {
            fail(ProtocolFailure, tr("The service's answer could not be read."));
            return;
        }
        // A body without a length or chunks ends with the connection.
        if (m_peerClosed && m_socket->bytesAvailable() == 0 && m_in.size() == m_inAt &&
            m_stage == Stage::Body && m_framing == Framing::UntilClose)
            m_stage = Stage::Done;
        // The head is told before any body byte, so a handler can refuse the answer on its status
        // and headers. After every signal `alive` is tested first, since isFinished() may not be
        // called on a deleted reply.
        if (std::exchange(m_headPending, false)) {
            emit metaDataChanged();
            if (!alive || isFinished())
                return;
        }
        if (m_received > receivedBefore) {
            emit downloadProgress(m_received, m_total);
            if (!alive || isFinished())
                return;
            emit readyRead();
            if (!alive || isFinished())
                return;
        }
        // Done means the last byte has come from the wire, not that all of it is unpacked: with
        // the read bound full, packed input stays behind and a later read starts the pump again.
        if (m_stage == Stage::Done && !packedLeft()) {
            // A packed stream that stopped before its own end is not the whole body.
            if (m_packed && !m_packed->ended) {
                // Where the close was the only mark of the end, the connection is at fault. With a
                // length or chunks the framing was fulfilled, so the content itself is broken.
                fail(m_framing == Framing::UntilClose ? RemoteHostClosedError : ProtocolFailure,
                     tr("The service's answer was cut short."));
                return;
            }
            // The reply may finish with body bytes still unread; they stay in m_body and can be
            // read afterwards.
            complete();
            return;
        }
        // One measure alone would miss some progress. A 300-byte head taken and parsed in the same
        // round leaves the unparsed count at 0 before and after, and shows only in the socket's
        // count going from 300 to 0.
        const bool moved = m_received > receivedBefore || m_packedAt != packedBefore ||
                           m_in.size() - m_inAt != pendingBefore ||
                           m_socket->bytesAvailable() != waitingBefore;
        if (!moved)
            break;
        // Counted in unpacked bytes and checked after a whole round, so a slice can run somewhat
        // past the limit.
        if (m_received - receivedAtStart >= sliceBytes) {
            schedulePump();
            return;
        }
    }
    if (!m_socket || isFinished() || !m_peerClosed || m_socket->bytesAvailable() > 0 ||
        m_stage == Stage::Done)
        return;
    // Without this a slow reader would get a false error: the bytes are here in m_in and only lack
    // room.
    if (m_in.size() > m_inAt && bodyRoom() == 0)
        return; // the rest waits for the reader
    // The service closed the connection before the answer was complete.
    if (m_stage == Stage::StatusLine || m_stage == Stage::Headers)
        fail(RemoteHostClosedError, tr("Connection closed"));
    else
        fail(RemoteHostClosedError,
             tr("The service closed the connection before the answer was complete."));
}

bool SocketReply::take()
{
    const bool inBody = m_stage == Stage::Body || m_stage == Stage::ChunkSize ||
                        m_stage == Stage::ChunkData || m_stage == Stage::ChunkEnd ||
                        m_stage == Stage::Trailers;
    qint64 room = m_socket->bytesAvailable();
    // What already waits in m_in counts against the room: with room for 64 KiB and 10 KiB waiting,
    // at most 54 KiB is taken. The result may be negative, and then nothing is read. A head has no
    // such limit, so body bytes that come along with it can land in m_in.
    if (inBody)
        room = std::min(room, bodyRoom() - (m_in.size() - m_inAt));
    // Past the body's end nothing more is taken: what the sender adds is not the answer's.
    if (m_stage == Stage::Done)
        room = 0;
    if (room > 0) {
        if (m_inAt > 0) {
            m_in.remove(0, m_inAt);
            m_inAt = 0;
        }
        const qsizetype at = m_in.size();
        m_in.resize(at + room);
        const qint64 got = m_socket->read(m_in.data() + at, room);
        m_in.resize(at + std::max<qint64>(got, 0));
        // An inactive timer means the request set no timeout, and it must not be started then.
        if (got > 0 && m_stalled.isActive())
            m_stalled.start();
    }
    // Runs even when nothing was read, because input held back earlier can move on once the reader
    // has made room.
    return parse() && unpack();
}

qint64 SocketReply::bodyRoom() const
{
    // What of the body may still be held, unread or waiting to be unpacked.
    if (m_readAhead <= 0)
        return std::numeric_limits<qint64>::max() / 2;
    // With a bound of 65536, 20000 bytes unread and 10000 still packed, 35536 may be added. The
    // result is held at 0 because the bound can be lowered below what is already held, and
    // unpacking can make the body larger.
    return std::max<qint64>(0, m_readAhead - unread() - (m_packedBody.size() - m_packedAt));
}

// Takes one line without its LF or CRLF. On false nothing is consumed: the line is not complete,
// and tooLong tells whether to wait or give up. A complete line can be too long as well, so
// tooLong matters after true too.
bool SocketReply::takeLine(QByteArray &line, bool &tooLong)
{
    const qsizetype end = m_in.indexOf('\n', m_inAt);
    const qsizetype limit =
        m_stage == Stage::StatusLine || m_stage == Stage::Headers ? headLineBytes : chunkLineBytes;
    if (end < 0) {
        tooLong = m_in.size() - m_inAt > limit;
        return false;
    }
    tooLong = end - m_inAt > limit;
    qsizetype length = end - m_inAt;
    if (length > 0 && m_in.at(end - 1) == '\r')
        --length;
    line = m_in.mid(m_inAt, length);
    if (m_stage == Stage::StatusLine || m_stage == Stage::Headers)
        m_headBytes += end + 1 - m_inAt;
    m_inAt = end + 1;
    return true;
}

void SocketReply::moveBody(qint64 count)
{
    if (count <= 0)
        return;
    if (m_packed) {
        // The used front is cut only when it is at least half the buffer, 50 of 100 bytes but not
        // 40, so the cost of moving the rest stays in proportion to what was read.
        if (m_packedAt > 0 && m_packedAt >= m_packedBody.size() / 2) {
            m_packedBody.remove(0, m_packedAt);
            m_packedAt = 0;
        }
        m_packedBody.append(m_in.constData() + m_inAt, qsizetype(count));
    } else {
        if (m_bodyAt > 0 && m_bodyAt >= m_body.size() / 2) {
            m_body.remove(0, m_bodyAt);
            m_bodyAt = 0;
        }
        m_body.append(m_in.constData() + m_inAt, qsizetype(count));
        // m_received counts body bytes as the reader sees them, so the packed branch leaves the
        // counting to unpack().
        m_received += count;
    }
    m_inAt += count;
}

bool SocketReply::unpack()
{
    constexpr qint64 unboundedStep = 256 * 1024;
    while (packedLeft()) {
        // Room is worked out afresh each step, as each one fills m_body. A small packed input can
        // unpack to a huge body; stopping at the bound keeps the rest packed until the reader
        // catches up.
        const qint64 room = m_readAhead > 0 ? m_readAhead - unread() : unboundedStep;
        if (room <= 0)
            return true;
        if (m_bodyAt > 0 && m_bodyAt >= m_body.size() / 2) {
            m_body.remove(0, m_bodyAt);
            m_bodyAt = 0;
        }
        const qsizetype at = m_body.size();
        const uInt out = uInt(std::min<qint64>(room, unboundedStep));
        const uInt in = uInt(std::min<qint64>(m_packedBody.size() - m_packedAt, 1 << 30));
        m_body.resize(at + out);
        z_stream &z = m_packed->stream;
        // Set on every step, since both arrays may have been moved or resized since the last one.
        z.next_in = reinterpret_cast<Bytef *>(m_packedBody.data() + m_packedAt);
        z.avail_in = in;
        z.next_out = reinterpret_cast<Bytef *>(m_body.data() + at);
        z.avail_out = out;
        const int result = inflate(&z, Z_NO_FLUSH);
        m_packed->full = z.avail_out == 0;
        const qint64 produced = out - z.avail_out;
        m_body.resize(at + produced);
        m_packedAt += in - z.avail_in;
        m_received += produced;
        if (result == Z_STREAM_END) {
            // Whatever follows the packed stream is not part of the body.
            m_packed->ended = true;
            // Marks the input as used up, so that bodyRoom() no longer counts it.
            m_packedAt = m_packedBody.size();
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            // Z_BUF_ERROR only says that no step was possible with this input and room; the stream
            // can go on later. Other results mean damaged data.
            return false;
        } else if (produced == 0 && z.avail_in == in) {
            return true; // needs more than is here
        }
    }
    // Input that arrives after the stream has ended skips the loop. Left as waiting, it would use
    // up bodyRoom() and the transfer could stop before its end.
    if (m_packed && m_packed->ended)
        m_packedAt = m_packedBody.size();
    return true;
}

// Goes from stage to stage for as long as the input allows. True means done for now, whether
// complete or waiting for bytes or room; false means the answer is malformed, and pumpOnce() fails
// the reply.
bool SocketReply::parse()
{
    for (;;) {
        QByteArray line;
        bool tooLong = false;
        const qsizetype pending = m_in.size() - m_inAt;
        switch (m_stage) {
        case Stage::Connecting:
        case Stage::Done:
            return true;
        case Stage::StatusLine: {
            if (!takeLine(line, tooLong))
                return !tooLong;
            // "HTTP/1.1 200 OK": the version, a three-digit status, perhaps a reason.
            if (tooLong || !line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ')
                return false;
            // In "HTTP/1.1 200 OK" the code is at 9 to 11, and the reason starts at 13. A line of
            // just 12 characters has no reason, and mid() then gives an empty one.
            const QByteArray code = line.mid(9, 3);
            bool ok = false;
            const int status = code.toInt(&ok);
            if (!ok || status < 100 || status > 999 ||
                !std::all_of(code.begin(), code.end(),
                             [](char c) { return c >= '0' && c <= '9'; }) ||
                (line.size() > 12 && line.at(12) != ' '))
                return false;
            m_status = status;
            m_reason = line.mid(13);
            // 101 is in the same range but is a final answer: no other status line follows it, so
            // its head is passed to endHead().
            m_interim = status >= 100 && status < 200 && status != 101;
            m_headers.clear();
            m_stage = Stage::Headers;
            break;
        }
        case Stage::Headers: {
            // takeLine() consumed nothing, so `pending` is the length of the unfinished line, and
            // the limit covers it together with the lines already read.
            if (!takeLine(line, tooLong))
                return !tooLong && m_headBytes + pending <= headBytes;
            if (tooLong || m_headBytes > headBytes)
                return false;
            if (line.isEmpty()) {
                if (m_interim) {
                    m_stage = Stage::StatusLine; // the real answer follows
                    break;
                }
                // Leaves the loop even if body bytes are at hand, so that pumpOnce() announces the
                // head before parse() moves any of them.
                return endHead();
            }
            if (line.front() == ' ' || line.front() == '\t') {
                // A value folded onto the next line.
                if (m_headers.isEmpty())
                    return false;
                m_headers.back().second += ' ' + line.trimmed();
                break;
            }
            const qsizetype colon = line.indexOf(':');
            // Refuses a line without a colon and one with an empty name.
            if (colon <= 0 || m_headers.size() >= headFields)
                return false;
            const QByteArray name = line.left(colon);
            if (name.contains(' ') || name.contains('\t'))
                return false;
            m_headers.append({name, line.mid(colon + 1).trimmed()});
            break;
        }
        case Stage::Body: {
            qint64 count = std::min<qint64>(pending, bodyRoom());
            // Bytes past the announced length stay in m_in: with 10 left and 25 pending, 10 are
            // moved and the stage becomes Done.
            if (m_framing == Framing::Length)
                count = std::min(count, m_left);
            moveBody(count);
            if (m_framing == Framing::Length) {
                m_left -= count;
                if (m_left == 0)
                    m_stage = Stage::Done;
            }
            return true;
        }
        case Stage::ChunkSize: {
            if (!takeLine(line, tooLong))
                return !tooLong;
            if (tooLong)
                return false;
            const qsizetype extension = line.indexOf(';');
            const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
            // Fifteen hex digits are 60 bits and always fit in a qint64. "1a;x=y" gives "1a", a
            // chunk of 26 bytes. The digits are checked one by one because toLongLong() would also
            // take a sign or a "0x" prefix.
            if (digits.isEmpty() || digits.size() > 15 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) {
                    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                           (c >= 'A' && c <= 'F');
                }))
                return false;
            m_left = digits.toLongLong(nullptr, 16);
            m_stage = m_left == 0 ? Stage::Trailers : Stage::ChunkData;
            break;
        }
        case Stage::ChunkData: {
            const qint64 count = std::min({qint64(pending), m_left, bodyRoom()});
            moveBody(count);
            m_left -= count;
            // The chunk is not complete: either its bytes have not come or the reader has left no
            // room. m_left keeps the place for the next call.
            if (m_left > 0)
                return true;
            m_stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd:
            if (!takeLine(line, tooLong))
                return !tooLong;
            // Only the line end may follow a chunk's data; anything else means the size did not
            // match.
            if (!line.isEmpty())
                return false;
            m_stage = Stage::ChunkSize;
            break;
        case Stage::Trailers:
            if (!takeLine(line, tooLong))
                return !tooLong;
            if (tooLong)
                return false;
            // Trailer fields are read and dropped, since the headers have already been told; the
            // empty line ends the answer.
            if (line.isEmpty())
                m_stage = Stage::Done;
            break;
        }
    }
}

// Decides how the body ends, then makes the headers known. The order of the tests matters: an
// answer that can have no body ignores both framing headers, and Transfer-Encoding wins over
// Content-Length.
bool SocketReply::endHead()
{
    // Headers named more than once read as one, their values joined (as Qt joins them).
    QList<std::pair<QByteArray, QByteArray>> joined;
    for (const auto &[name, value] : std::as_const(m_headers)) {
        auto same = std::find_if(joined.begin(), joined.end(), [&name](const auto &header) {
            return header.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        // Two Vary lines "a" and "b" become "a, b". Cookies are joined by a line break, since a
        // cookie's date can hold a comma. A repeated Content-Length becomes "5, 5", which is split
        // again below.
        if (same == joined.end())
            joined.append({name, value});
        else
            same->second +=
                (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ") + value;
    }
    QByteArray length;
    QByteArray coding;
    QByteArray packing;
    for (const auto &[name, value] : std::as_const(joined)) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value;
        else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            coding = value.toLower();
        else if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
            packing = value.trimmed().toLower();
    }
    // A length can still be given here: for HEAD it tells the size a GET would have, and waiting
    // for those bytes would never end.
    const bool noBody = m_method == "HEAD" || m_status == 204 || m_status == 304 || m_status == 101;
    if (noBody) {
        m_framing = Framing::None;
        m_stage = Stage::Done;
    } else if (!coding.isEmpty()) {
        // Chunked last: its chunks end the body; any other coding runs to the connection's end.
        const QList<QByteArray> codings = coding.split(',');
        m_framing = codings.back().trimmed() == "chunked" ? Framing::Chunked : Framing::UntilClose;
        m_stage = m_framing == Framing::Chunked ? Stage::ChunkSize : Stage::Body;
    } else if (!length.isEmpty()) {
        // One length, or the same one repeated; anything else could end the body anywhere.
        qint64 value = -1;
        for (const QByteArray &part : length.split(',')) {
            const QByteArray digits = part.trimmed();
            bool ok = !digits.isEmpty() && digits.size() <= 18 &&
                      std::all_of(digits.begin(), digits.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
            const qint64 each = ok ? digits.toLongLong(&ok) : -1;
            // "5, 5" is taken as 5, while "5, 6" and "5," fail the answer. Up to 18 digits always
            // fit in a qint64.
            if (!ok || (value >= 0 && each != value))
                return false;
            value = each;
        }
        m_framing = Framing::Length;
        m_total = m_left = value;
        m_stage = value == 0 ? Stage::Done : Stage::Body;
    } else {
        m_framing = Framing::UntilClose;
        m_stage = Stage::Body;
    }
    // Told only once the framing is known to be sound.
    for (const auto &[name, value] : std::as_const(joined))
        setRawHeader(name, value);
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_reason));
    if (m_status >= 300 && m_status < 400 && hasRawHeader("Location"))
        setAttribute(QNetworkRequest::RedirectionTargetAttribute,
                     QUrl::fromEncoded(rawHeader("Location")));
    // Packed as asked for: unpacked on the way, so readers see the body as sent.
    if (m_stage != Stage::Done &&
        (packing == "gzip" || packing == "x-gzip" || packing == "deflate")) {
        m_packed = std::make_unique<Inflater>();
        // The announced length counts packed bytes but m_received counts unpacked ones, so
        // progress reports the total as unknown. m_left still holds the packed length, which the
        // framing needs.
        m_total = -1;
    }
    // Only noted here, because a handler could delete the reply in the middle of parsing;
    // pumpOnce() sends the signal where it can check for that.
    m_headPending = true;
    return true;
}

void SocketReply::onSocketError()
{
    if (!m_socket || isFinished())
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // A close is no error yet, as it is the normal end of a body without a length. pumpOnce()
    // decides once the remaining bytes are taken.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        // What came before the close is still read, at the reader's pace.
        m_peerClosed = true;
        schedulePump();
        return;
    }
    NetworkError code = UnknownNetworkError;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        code = ConnectionRefusedError;
        break;
    case QAbstractSocket::HostNotFoundError:
        code = HostNotFoundError;
        break;
    case QAbstractSocket::SocketTimeoutError:
        code = TimeoutError;
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        code = SslHandshakeFailedError;
        break;
    case QAbstractSocket::ProxyConnectionRefusedError:
        code = ProxyConnectionRefusedError;
        break;
    case QAbstractSocket::ProxyConnectionClosedError:
        code = ProxyConnectionClosedError;
        break;
    case QAbstractSocket::ProxyNotFoundError:
        code = ProxyNotFoundError;
        break;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        code = ProxyTimeoutError;
        break;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        code = ProxyAuthenticationRequiredError;
        break;
    default:
        break;
    }
    // The text is fetched before fail() runs, which lets go of the socket.
    fail(code, m_socket->errorString());
}

// m_socket is cleared first, which ends the loop in pumpOnce(). Disconnecting before abort() keeps
// the socket's closing signals from coming back here, and deleteLater() is needed because the call
// may come from within one of the socket's own signals.
void SocketReply::dropSocket()
{
    if (!m_socket)
        return;
    m_stalled.stop();
    QAbstractSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// The error and the finished state are set before any signal, so handlers see the final state and
// a second call from one of them returns at once. Body bytes already received stay readable.
void SocketReply::fail(NetworkError code, const QString &text)
{
    if (isFinished())
        return;
    dropSocket();
    setError(code, text);
    setFinished(true);
    QPointer<SocketReply> alive(this);
    emit errorOccurred(code);
    if (alive)
        emit finished();
}

// An HTTP error status such as 404 sets an error too, but its body was received in full and stays
// readable.
void SocketReply::complete()
{
    if (isFinished())
        return;
    dropSocket();
    const NetworkError code = errorForStatus(m_status);
    if (code != NoError)
        setError(code, tr("Error transferring %1 - server replied: %2")
                           .arg(url().toString(), QString::fromLatin1(m_reason)));
    setFinished(true);
    QPointer<SocketReply> alive(this);
    if (code != NoError)
        emit errorOccurred(code);
    if (alive)
        emit finished();
}

void SocketReply::abort()
{
    if (isFinished())
        return;
    dropSocket();
    // Unlike fail() on its own, an abort throws away what was not read. The device is closed
    // before the signals go out, so handlers find nothing left to read.
    m_body.clear();
    m_bodyAt = 0;
    QNetworkReply::close();
    fail(OperationCanceledError, tr("Operation canceled"));
}
