#pragma once

// A first-in first-out work queue served by one thread of its own: jobs run one at a time, in the
// order they were queued, never on the caller's thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue(); // runs what is queued, then ends the thread
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> job);
    // Queues `job` and waits until it (and everything before it) has run.
    void sync(std::function<void()> job);

private:
    void run();
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_ending = false;
    std::thread m_thread;
};
