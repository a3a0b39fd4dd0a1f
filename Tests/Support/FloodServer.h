#pragma once

// A hostile service on a thread of its own: every request gets one answer with a chunked body
// that never pauses, written as fast as loopback takes it, until `limit` bytes went out or the
// client hung up. Unlike a flood from the local service it needs nothing from the client's
// threads to keep going, so a client that is slow to look at what arrived is not protected by
// the sender slowing down with it. `sent()` counts the body bytes the kernel accepted. With
// `redirects` the client is first sent on that many times within the same address ("/flood1",
// "/flood2", ..., each answer keeping its connection open for the next request); with
// `closeDelimited` the body has neither a length nor chunks and ends when the connection does.
// Only the client's requests are served.

#include <QByteArray>
#include <QFile>
#include <QUrl>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

class FloodServer {
public:
    FloodServer(int status, QByteArray contentType, QByteArray head, QByteArray chunk, qint64 limit,
                int redirects = 0, bool closeDelimited = false)
        : m_limit(limit), m_redirects(redirects), m_closeDelimited(closeDelimited)
    {
        m_answerHead = "HTTP/1.1 " + QByteArray::number(status) +
                       " Flood\r\nContent-Type: " + contentType +
                       (closeDelimited ? "\r\nConnection: close\r\n\r\n"
                                       : "\r\nTransfer-Encoding: chunked\r\n\r\n");
        if (closeDelimited) {
            m_first = head;
            m_chunk = chunk;
        } else {
            if (!head.isEmpty())
                m_first = QByteArray::number(head.size(), 16) + "\r\n" + head + "\r\n";
            m_chunk = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        m_chunkBody = chunk.size();

        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listen, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~FloodServer()
    {
        m_stop = true;
        const int client = m_client.exchange(-1);
        if (client >= 0)
            ::shutdown(client, SHUT_RDWR); // a send blocked on a client that stopped reading
        m_thread.join();
        ::close(m_listen);
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    qint64 sent() const { return m_sent; }
    // The most the kernel may hold of a loopback connection: what the receiving socket's buffer
    // may grow to plus what the sending one's may. Sent but never read by the client.
    static qint64 kernelBufferBytes()
    {
        qint64 total = 0;
        for (const char *path : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
            QFile file(QString::fromLatin1(path));
            const QList<QByteArray> sizes = file.open(QIODevice::ReadOnly)
                                                ? file.readAll().simplified().split(' ')
                                                : QList<QByteArray>();
            total += sizes.size() == 3 ? sizes[2].toLongLong() : qint64(8) << 20;
        }
        return total;
    }
    // The client has hung up (or the flood reached its end) after at least one request.
    bool isDone() const { return m_done; }
    // Empty when the client stopped reading near `limit`: what went out past it fits in the
    // kernel's buffers and the client's read-ahead (8 MiB); else how far past it went.
    QString pastTheLimit(qint64 limit) const
    {
        constexpr qint64 MiB = qint64(1) << 20;
        const qint64 past = m_sent - limit;
        const qint64 onTheWay = kernelBufferBytes() + 8 * MiB;
        if (past < onTheWay)
            return {};
        return QStringLiteral("%1 MiB past the limit, %2 MiB allowed")
            .arg(past / MiB)
            .arg(onTheWay / MiB);
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd waiting{m_listen, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            m_client = client;
            const bool flooded = serve(client);
            m_client = -1; // the destructor may have shut it down meanwhile; still ours to close
            ::close(client);
            if (flooded) {
                // Nothing after the client's answer is served: with tests running side by side,
                // another program may connect to this port after its own service on it went
                // away, and what it read would be counted as the client's.
                m_done = true;
                return;
            }
        }
    }

    // True once the flood was answered (whether or not the client took all of it); false when
    // the connection ended before, after the redirects it was sent on.
    bool serve(int client)
    {
        QByteArray request;
        char buffer[4096];
        for (;;) {
            // A request head (and whatever of its body came with it) is read and not looked at.
            while (!request.contains("\r\n\r\n") && !m_stop) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return false;
                request.append(buffer, got);
            }
            if (m_stop)
                return false;
            request.remove(0, request.indexOf("\r\n\r\n") + 4);
            if (m_redirects == 0)
                break;
            const QByteArray to = "/flood" + QByteArray::number(m_redirected + 1);
            ++m_redirected;
            --m_redirects;
            sendAll(client, "HTTP/1.1 302 Found\r\nLocation: " + to +
                                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return false;
        }
        if (!sendAll(client, m_answerHead) || !sendAll(client, m_first))
            return true;
        while (!m_stop && m_sent < m_limit) {
            if (!sendAll(client, m_chunk))
                return true;
            m_sent += m_chunkBody;
        }
        if (!m_closeDelimited)
            sendAll(client, "0\r\n\r\n");
        return true;
    }

    bool sendAll(int client, const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t put =
                ::send(client, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            at += put;
        }
        return true;
    }

    QByteArray m_answerHead;
    QByteArray m_first;
    QByteArray m_chunk;
    qint64 m_chunkBody = 0;
    qint64 m_limit = 0;
    int m_redirects = 0; // touched by the server's thread only, once it runs
    int m_redirected = 0;
    bool m_closeDelimited = false;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<int> m_client{-1};
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Keeps the machine's cores busy while it lives, so the client's network and window threads get
// only their share of the processor, as on a loaded machine.
class BusyThreads {
public:
    explicit BusyThreads(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin * 31 + 7;
                m_sink = spin;
            });
    }
    ~BusyThreads()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long> m_sink{0};
    std::vector<std::thread> m_threads;
};
