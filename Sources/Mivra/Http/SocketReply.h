#pragma once

// An HTTP/1.1 exchange for a request without a body, read straight from a socket of its own on
// the thread that made it. Qt's replies read on a network thread and learn of a read bound only
// by a message sent after the request started there: a sender that pours out its answer at once
// can be read without bound before the message arrives. Here nothing is read before the bound is
// known, and the socket is only taken from while less than the bound waits unread, so what a
// sender pushes stays in the kernel's buffers until the reader catches up.
//
// One connection per exchange, closed at its end: no HTTP/2, no connection reuse. A gzip or deflate
// body is unpacked as it is read, bounded the same way. Answers are told apart as Qt's are: the
// status and headers as attributes and raw headers, an HTTP error status as the reply's error at
// the end, failures below HTTP as Qt's transfer errors.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QTimer>
#include <memory>
#include <utility>

class QAbstractSocket;

class SocketReply : public QNetworkReply {
    Q_OBJECT
public:
    // Starts at the next turn of the event loop; `setReadBufferSize` before then bounds what is
    // held unread of the body from its first byte (by default, nothing is bounded).
    SocketReply(const QNetworkRequest &request, const QByteArray &method,
                QObject *parent = nullptr);
    ~SocketReply() override;

    void abort() override;
    void setReadBufferSize(qint64 size) override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    enum class Stage {
        Connecting,
        StatusLine,
        Headers,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        Done
    };
    enum class Framing { None, Length, Chunked, UntilClose };

    void start();
    void pump();
    void pumpOnce();
    void schedulePump();
    // Takes what may be taken from the socket and parses it; false when the answer is not HTTP.
    bool take();
    bool parse();
    // One line of the head or of the chunk framing, without its end; false when incomplete.
    bool takeLine(QByteArray &line, bool &tooLong);
    bool endHead();
    void moveBody(qint64 count);
    // Unpacks what waits packed while the bound leaves room; false on a broken stream.
    bool unpack();
    // Packed bytes not unpacked yet, or unpacked ones the inflater still holds.
    bool packedLeft() const;
    qint64 unread() const { return m_body.size() - m_bodyAt; }
    qint64 bodyRoom() const;
    void onSocketError();
    void fail(NetworkError code, const QString &text);
    void complete();
    void dropSocket();

    QAbstractSocket *m_socket = nullptr;
    // The request's transfer timeout: no byte for this long ends the transfer.
    QTimer m_stalled;
    QByteArray m_method;
    qint64 m_readAhead = 0;
    Stage m_stage = Stage::Connecting;
    Framing m_framing = Framing::None;
    QByteArray m_in; // read from the socket, parsed up to m_inAt
    qsizetype m_inAt = 0;
    QByteArray m_body; // the body not taken yet, from m_bodyAt
    qsizetype m_bodyAt = 0;
    struct Inflater;
    std::unique_ptr<Inflater> m_packed; // set for a packed body
    QByteArray m_packedBody;            // not unpacked yet, from m_packedAt
    qsizetype m_packedAt = 0;
    qint64 m_left = 0; // of the announced length, or of the chunk being read
    qint64 m_received = 0;
    qint64 m_total = -1;
    qsizetype m_headBytes = 0;
    bool m_interim = false; // a 1xx head, skipped
    bool m_headPending = false;
    bool m_peerClosed = false;
    bool m_pumpQueued = false;
    bool m_inPump = false;
    int m_status = 0;
    QByteArray m_reason;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
};
