#pragma once

// One connection to the sound server (PulseAudio, or PipeWire through its Pulse protocol) with an
// event loop of its own on a thread of its own. Capture streams and device queries share it;
// every callback of the connection runs on the loop's thread, never on the caller's, with the
// loop's lock held.
//
// A capture connection may pace its loop: during a call the server sends a few milliseconds of
// sound at a time, every few milliseconds, and waking for each piece costs far more than the
// piece. Paced, the loop lets what arrives collect for a while before it handles it all at once.

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct pa_context;
struct pa_mainloop;
struct pa_operation;
struct pollfd;

namespace PlatformAudio {

class PulseConnection {
public:
    // Connects without spawning a server; null (with `error` set) when none answers in time.
    static std::shared_ptr<PulseConnection> connect(QString *error = nullptr, int timeoutMs = 3000);
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    pa_context *context() const { return m_context; }
    bool isReady() const;

    // From now on, whenever the loop wakes from sleep, it lets `pace` more pass before it handles
    // what woke it (0: handle at once); not while a caller waits for an answer.
    void setPace(std::chrono::milliseconds pace);
    // Asked on the loop's thread, with its lock held, before each sleep: while it holds, the loop
    // does not pace (a capture moving to another output wants its answers at once).
    void setUnpacedWhile(std::function<bool()> urgent);

    // Holds the loop's lock for the scope of one call sequence. Not for the loop's own thread
    // (its callbacks already hold it).
    class Lock {
    public:
        explicit Lock(const PulseConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        const PulseConnection &m_connection;
    };

    // Runs `start` under the lock and waits (at most `timeoutMs`) for the operation it returns to
    // finish; the operation's callbacks must call signal(). False when it could not run or timed
    // out.
    bool runOperation(const std::function<pa_operation *()> &start, int timeoutMs = 3000) const;
    // With the lock held: waits until `done` holds or `timeoutMs` passes; true when `done` holds.
    bool waitLocked(const std::function<bool()> &done, int timeoutMs) const;
    // Wakes the loop so that requests made outside its thread reach the server now.
    void wake() const;
    // Wakes a waiter in runOperation or waitLocked; for use inside operation callbacks.
    void signal() const;

private:
    PulseConnection() = default;
    void run();
    static int poll(pollfd *fds, unsigned long count, int timeoutMs, void *userdata);

    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::thread m_thread;
    // The loop's lock: held by the loop thread except while it sleeps, and by Lock.
    mutable std::recursive_mutex m_mutex;
    mutable std::condition_variable_any m_signal;
    std::atomic<int> m_paceMs{0};
    mutable std::atomic<int> m_waiters{0}; // callers in waitLocked: the loop does not pace then
    std::function<bool()> m_urgent;        // under the loop's lock
};

} // namespace PlatformAudio
