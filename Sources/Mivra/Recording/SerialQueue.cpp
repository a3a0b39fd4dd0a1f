/*
 * Jobs pass through one locked deque to a single worker thread, which sleeps while it is empty;
 * sync() is async() plus a wait.
 */
#include "Recording/SerialQueue.h"

#include <future>
#include <pthread.h>

// The thread member is declared last, so the lock, deque and flag exist before run() uses them.
SerialQueue::SerialQueue() : m_thread([this] { run(); }) {}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard guard(m_lock);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard guard(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialQueue::sync(std::function<void()> job)
{
    // Waiting here from a job would deadlock the queue, so a nested job runs at once, ahead of
    // those queued.
    if (std::this_thread::get_id() == m_thread.get_id()) {
        job();
        return;
    }
    std::promise<void> done;
    async([&] {
        job();
        done.set_value();
    });
    done.get_future().wait();
}

void SerialQueue::run()
{
    pthread_setname_np(pthread_self(), "mivra-queue");
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock guard(m_lock);
            m_wake.wait(guard, [this] { return m_ending || !m_jobs.empty(); });
            // Empty after waking means ending: leftover jobs run first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
