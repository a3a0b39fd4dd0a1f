#pragma once

// The last word on quitting, from a thread of its own. A termination signal is read by the event
// loop (QuitSignals), and quitting runs there too; a window thread held up by work that never
// returns to the loop would keep the program from ever ending. So a signal the loop has not taken
// within `untaken`, and a quit under way that has not ended within `quitting`, end the process
// here: first `keep` runs (it writes what is unsent to disk without the window thread, through
// its own lock), then the process ends, by the signal when one came.
//
// Started once, by the program. Every function here may be called before it starts or without
// it (then nothing happens); `signalled` only writes a byte, so a signal handler may call it.

#include <chrono>
#include <functional>

namespace QuitWatchdog {

struct Limits {
    // From a termination signal to the loop taking it.
    std::chrono::milliseconds untaken{4000};
    // From the start of a quit (the loop took the signal, or the user quit) to the process's end:
    // the quit's own wait for the saves under way, and time to close.
    std::chrono::milliseconds quitting{10000};
};

// Starts the watching thread; false when it could not (or already runs).
bool start(std::function<void()> keep, Limits limits = {});

// A termination signal arrived (async-signal-safe).
void signalled(int signal) noexcept;
// The loop acted on it, or the user quit: the quit's own bound applies from now.
void quitting() noexcept;

} // namespace QuitWatchdog
