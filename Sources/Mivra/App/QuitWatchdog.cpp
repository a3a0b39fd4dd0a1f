#include "App/QuitWatchdog.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcQuitWatchdog, "mivra.quit")

namespace QuitWatchdog {

namespace {

// The pipe the watching thread reads: a signal's number, or 0 for a quit under way.
std::atomic<int> g_write{-1};
constexpr unsigned char quitByte = 0;

void post(unsigned char byte) noexcept
{
    const int fd = g_write.load(std::memory_order_acquire);
    if (fd < 0)
        return;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    errno = saved;
}

[[noreturn]] void end(int signal)
{
    if (signal > 0) {
        // Ended by the signal, as it would have been without a handler.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    ::_exit(0);
}

void watch(int fd, std::function<void()> keep, Limits limits)
{
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;
    bool quitStarted = false;
    int signal = 0;
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            timeout = int(std::max<long long>(0, left.count()));
        }
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            unsigned char byte = 0;
            const ssize_t read = ::read(fd, &byte, 1);
            if (read == 0)
                return; // the write end is gone: nothing more can come
            if (read < 0)
                continue;
            if (byte == quitByte) {
                // The first quit sets the bound; one asked for again does not move it.
                if (!quitStarted)
                    deadline = Clock::now() + limits.quitting;
                quitStarted = true;
            } else {
                if (!deadline)
                    deadline = Clock::now() + limits.untaken;
                if (signal == 0)
                    signal = byte; // the process ends by the first signal that came
            }
            continue;
        }
        if (!deadline || Clock::now() < *deadline)
            continue;
        qCWarning(lcQuitWatchdog) << (signal ? "the window did not take the termination signal"
                                             : "quitting did not end")
                                  << "in time; ending now, with what is unsent kept";
        if (keep)
            keep();
        end(signal);
    }
}

} // namespace

bool start(std::function<void()> keep, Limits limits)
{
    if (g_write.load() >= 0)
        return false;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    try {
        std::thread(watch, fds[0], std::move(keep), limits).detach();
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    g_write.store(fds[1], std::memory_order_release);
    return true;
}

void signalled(int signal) noexcept
{
    if (signal > 0 && signal < 256)
        post(static_cast<unsigned char>(signal));
}

void quitting() noexcept
{
    post(quitByte);
}

} // namespace QuitWatchdog
