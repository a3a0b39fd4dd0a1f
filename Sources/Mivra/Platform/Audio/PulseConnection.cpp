#include "Platform/Audio/PulseConnection.h"

#include <QDeadlineTimer>
#include <pulse/pulseaudio.h>

namespace PlatformAudio {

namespace {
void contextStateChanged(pa_context *, void *userdata)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(userdata), 0);
}

// pa_threaded_mainloop_wait has no timeout: a repeating 50 ms timer event on the loop wakes every
// waiter, so waits below keep their deadlines. Call with the loop locked.
class Ticker {
public:
    explicit Ticker(pa_threaded_mainloop *loop)
        : m_loop(loop), m_api(pa_threaded_mainloop_get_api(loop))
    {
        m_event = m_api->time_new(m_api, next(), fire, this);
    }
    ~Ticker() { m_api->time_free(m_event); }

private:
    static const timeval *next()
    {
        static thread_local timeval when;
        pa_gettimeofday(&when);
        pa_timeval_add(&when, 50 * 1000);
        return &when;
    }
    static void fire(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *userdata)
    {
        pa_threaded_mainloop_signal(static_cast<Ticker *>(userdata)->m_loop, 0);
        api->time_restart(event, next());
    }
    pa_threaded_mainloop *m_loop;
    pa_mainloop_api *m_api;
    pa_time_event *m_event = nullptr;
};
} // namespace

std::shared_ptr<PulseConnection> PulseConnection::connect(QString *error, int timeoutMs)
{
    std::shared_ptr<PulseConnection> connection(new PulseConnection);
    connection->m_loop = pa_threaded_mainloop_new();
    if (!connection->m_loop) {
        if (error)
            *error = QStringLiteral("could not create the audio main loop");
        return nullptr;
    }
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Mivra");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "ai.mivra.mac");
    connection->m_context = pa_context_new_with_proplist(
        pa_threaded_mainloop_get_api(connection->m_loop), "Mivra", props);
    pa_proplist_free(props);
    if (!connection->m_context) {
        if (error)
            *error = QStringLiteral("could not create the audio context");
        return nullptr;
    }
    pa_context_set_state_callback(connection->m_context, contextStateChanged, connection->m_loop);
    if (pa_context_connect(connection->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (error)
            *error = QString::fromUtf8(pa_strerror(pa_context_errno(connection->m_context)));
        return nullptr;
    }
    if (pa_threaded_mainloop_start(connection->m_loop) < 0) {
        if (error)
            *error = QStringLiteral("could not start the audio main loop");
        return nullptr;
    }
    QDeadlineTimer deadline(timeoutMs);
    Lock lock(*connection);
    Ticker ticker(connection->m_loop);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(connection->m_context);
        if (state == PA_CONTEXT_READY)
            return connection;
        if (!PA_CONTEXT_IS_GOOD(state) || deadline.hasExpired()) {
            if (error)
                *error =
                    deadline.hasExpired()
                        ? QStringLiteral("the sound server did not answer in time")
                        : QString::fromUtf8(pa_strerror(pa_context_errno(connection->m_context)));
            return nullptr;
        }
        pa_threaded_mainloop_wait(connection->m_loop);
    }
}

PulseConnection::~PulseConnection()
{
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
}

bool PulseConnection::isReady() const
{
    Lock lock(*this);
    return pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

PulseConnection::Lock::Lock(const PulseConnection &connection) : m_loop(connection.m_loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseConnection::signal() const
{
    pa_threaded_mainloop_signal(m_loop, 0);
}

bool PulseConnection::waitLocked(const std::function<bool()> &done, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    Ticker ticker(m_loop);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        pa_threaded_mainloop_wait(m_loop);
    }
    return true;
}

bool PulseConnection::runOperation(const std::function<pa_operation *()> &start,
                                   int timeoutMs) const
{
    Lock lock(*this);
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
        return false;
    pa_operation *operation = start();
    if (!operation)
        return false;
    const bool done = waitLocked(
        [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
        timeoutMs);
    if (!done)
        pa_operation_cancel(operation);
    const bool finished = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return finished;
}

} // namespace PlatformAudio
