/*
 * Keeps one context to the sound server and drives its main loop on a private thread. That thread
 * takes m_mutex in run() and gives it up inside poll(), while it sleeps, which is when another
 * thread gets its Lock and may call libpulse. A request goes through runOperation(), which starts
 * it under the lock, wakes the loop and sleeps in waitLocked() until a callback calls signal().
 * The destructor stops and joins the thread before it frees the context and the loop.
 */
#include "Platform/Audio/PulseConnection.h"
#include "Platform/Audio/PulseLibrary.h"

#include <QDeadlineTimer>
#include <poll.h>
#include <pthread.h>

namespace PlatformAudio {

namespace {
void contextStateChanged(pa_context *, void *userdata)
{
    static_cast<const PulseConnection *>(userdata)->signal();
}
} // namespace

std::shared_ptr<PulseConnection> PulseConnection::connect(QString *error, int timeoutMs)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return nullptr;
    };
    // Without the client library there is no sound server to reach, as when none runs.
    if (!Pulse::library())
        return fail(QStringLiteral("the sound server's client library is missing (%1)")
                        .arg(Pulse::loadError()));
    std::shared_ptr<PulseConnection> connection(new PulseConnection);
    connection->m_loop = Pulse::loaded().pa_mainloop_new();
    if (!connection->m_loop)
        return fail(QStringLiteral("could not create the audio main loop"));
    Pulse::loaded().pa_mainloop_set_poll_func(connection->m_loop, &PulseConnection::poll,
                                              connection.get());
    pa_proplist *props = Pulse::loaded().pa_proplist_new();
    Pulse::loaded().pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Mivra");
    Pulse::loaded().pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "ai.mivra.mac");
    connection->m_context = Pulse::loaded().pa_context_new_with_proplist(
        Pulse::loaded().pa_mainloop_get_api(connection->m_loop), "Mivra", props);
    Pulse::loaded().pa_proplist_free(props);
    if (!connection->m_context)
        return fail(QStringLiteral("could not create the audio context"));
    Pulse::loaded().pa_context_set_state_callback(connection->m_context, contextStateChanged,
                                                  connection.get());
    // No thread runs the loop yet, so libpulse is called without the lock up to here, and a failed
    // return lets the destructor skip the join.
    if (Pulse::loaded().pa_context_connect(connection->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN,
                                           nullptr) < 0)
        return fail(QString::fromUtf8(
            Pulse::loaded().pa_strerror(Pulse::loaded().pa_context_errno(connection->m_context))));
    connection->m_thread = std::thread([raw = connection.get()] { raw->run(); });

    // Declared after `connection`, so a failed return releases it first; the destructor then joins
    // a thread that needs this lock to finish.
    Lock lock(*connection);
    const bool settled = connection->waitLocked(
        [&] {
            return !PA_CONTEXT_IS_GOOD(
                       Pulse::loaded().pa_context_get_state(connection->m_context)) ||
                   Pulse::loaded().pa_context_get_state(connection->m_context) == PA_CONTEXT_READY;
        },
        timeoutMs);
    const pa_context_state_t state = Pulse::loaded().pa_context_get_state(connection->m_context);
    if (state == PA_CONTEXT_READY)
        return connection;
    return fail(settled ? QString::fromUtf8(Pulse::loaded().pa_strerror(
                              Pulse::loaded().pa_context_errno(connection->m_context)))
                        : QStringLiteral("the sound server did not answer in time"));
}

void PulseConnection::run()
{
    pthread_setname_np(pthread_self(), "mivra-pulse");
    std::lock_guard guard(m_mutex);
    int result = 0;
    while (Pulse::loaded().pa_mainloop_iterate(m_loop, 1, &result) >= 0) {
    }
}

int PulseConnection::poll(pollfd *fds, unsigned long count, int timeoutMs, void *userdata)
{
    auto *self = static_cast<PulseConnection *>(userdata);
    // Asked before the unlock, because m_urgent is guarded by the lock that is given up for the
    // sleep.
    const bool urgent = self->m_urgent && self->m_urgent();
    self->m_mutex.unlock();
    const int ready = ::poll(fds, count, timeoutMs);
    // Woken from sleep by the server (or by another thread): let the rest of the burst arrive.
    // Work already pending (timeout 0) goes on at once, and so does the loop while a caller waits
    // for an answer.
    const int pace = self->m_paceMs.load();
    // With a pace of 20, a descriptor that ends an open-ended sleep (timeoutMs -1) adds 20 ms,
    // still unlocked. The waiter count is looked at once: a caller that starts to wait during the
    // pause gets its answer after it.
    if (ready > 0 && timeoutMs != 0 && pace > 0 && !urgent && self->m_waiters.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pace));
    self->m_mutex.lock();
    return ready;
}

// Must not run on the loop's own thread, which cannot join itself, so a callback must not drop the
// last shared_ptr.
PulseConnection::~PulseConnection()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard guard(m_mutex);
            // poll() reads the pace after its sleep, so when the quit below wakes it, this 0
            // spares the join one more pause.
            m_paceMs = 0;
            m_urgent = nullptr;
            Pulse::loaded().pa_mainloop_quit(m_loop, 0);
        }
        m_thread.join();
    }
    if (m_context) {
        // Disconnecting changes the context's state, which would otherwise call signal() on an
        // object that is being destroyed.
        Pulse::loaded().pa_context_set_state_callback(m_context, nullptr, nullptr);
        Pulse::loaded().pa_context_disconnect(m_context);
        Pulse::loaded().pa_context_unref(m_context);
    }
    if (m_loop)
        Pulse::loaded().pa_mainloop_free(m_loop);
}

void PulseConnection::setPace(std::chrono::milliseconds pace)
{
    m_paceMs = int(pace.count());
}

void PulseConnection::setUnpacedWhile(std::function<bool()> urgent)
{
    std::lock_guard guard(m_mutex);
    m_urgent = std::move(urgent);
}

bool PulseConnection::isReady() const
{
    Lock lock(*this);
    return Pulse::loaded().pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

PulseConnection::Lock::Lock(const PulseConnection &connection) : m_connection(connection)
{
    m_connection.m_mutex.lock();
}

PulseConnection::Lock::~Lock()
{
    m_connection.m_mutex.unlock();
}

void PulseConnection::wake() const
{
    Pulse::loaded().pa_mainloop_wakeup(m_loop);
}

void PulseConnection::signal() const
{
    m_signal.notify_all();
}

// The caller must hold the lock exactly once. The mutex is recursive and the wait releases one
// level, so under a nested Lock the loop could not run and the wait would last until its timeout.
bool PulseConnection::waitLocked(const std::function<bool()> &done, int timeoutMs) const
{
    // The loop runs while this thread waits: the wait gives up the lock it holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ++m_waiters;
    bool result = true;
    while (!done()) {
        if (m_signal.wait_until(m_mutex, deadline) == std::cv_status::timeout) {
            // The answer may arrive together with the timeout, so `done` has the last word.
            result = done();
            break;
        }
    }
    --m_waiters;
    return result;
}

// Takes the lock itself, so call it with no Lock held. When it returns, the operation it started
// is finished or cancelled, so callbacks may write to objects on the caller's stack.
bool PulseConnection::runOperation(const std::function<pa_operation *()> &start,
                                   int timeoutMs) const
{
    Lock lock(*this);
    if (Pulse::loaded().pa_context_get_state(m_context) != PA_CONTEXT_READY)
        return false;
    pa_operation *operation = start();
    if (!operation)
        return false;
    // Requests made outside the loop's thread reach the server when the loop wakes.
    Pulse::loaded().pa_mainloop_wakeup(m_loop);
    const bool done = waitLocked(
        [operation] {
            return Pulse::loaded().pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
        },
        timeoutMs);
    if (!done)
        Pulse::loaded().pa_operation_cancel(operation);
    const bool finished = Pulse::loaded().pa_operation_get_state(operation) == PA_OPERATION_DONE;
    Pulse::loaded().pa_operation_unref(operation);
    return finished;
}

} // namespace PlatformAudio
