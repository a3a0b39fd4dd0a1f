#pragma once

// One connection to the sound server (PulseAudio, or PipeWire through its Pulse protocol) with a
// threaded main loop of its own. Capture streams and device queries share it; every callback of
// the connection runs on the loop's thread, never on the caller's.

#include <QString>
#include <functional>
#include <memory>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace PlatformAudio {

class PulseConnection {
public:
    // Connects without spawning a server; null (with `error` set) when none answers in time.
    static std::shared_ptr<PulseConnection> connect(QString *error = nullptr, int timeoutMs = 3000);
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    pa_threaded_mainloop *loop() const { return m_loop; }
    pa_context *context() const { return m_context; }
    bool isReady() const;

    // Holds the loop's lock for the scope of one call sequence.
    class Lock {
    public:
        explicit Lock(const PulseConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    // Runs `start` under the lock and waits (at most `timeoutMs`) for the operation it returns to
    // finish; the operation's callbacks must call signal(). False when it could not run or timed
    // out.
    bool runOperation(const std::function<pa_operation *()> &start, int timeoutMs = 3000) const;
    // With the lock held: waits until `done` holds or `timeoutMs` passes; true when `done` holds.
    bool waitLocked(const std::function<bool()> &done, int timeoutMs) const;
    // Wakes a waiter in runOperation; for use inside operation callbacks.
    void signal() const;

private:
    PulseConnection() = default;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

} // namespace PlatformAudio
