#pragma once

// Hands every unmuted microphone block to the listeners that registered for it (the meeting
// assistant's voice lanes). Called on the audio thread; sinks are copied under the lock and
// called outside it, so a sink may register or remove sinks.

#include <QHash>
#include <QUuid>
#include <functional>
#include <mutex>
#include <vector>

class MicSampleFanout {
public:
    using Sink = std::function<void(const std::vector<float> &samples)>;

    QUuid add(Sink sink)
    {
        const QUuid id = QUuid::createUuid();
        std::lock_guard guard(m_lock);
        m_sinks.insert(id, std::move(sink));
        return id;
    }
    void remove(const QUuid &id)
    {
        std::lock_guard guard(m_lock);
        m_sinks.remove(id);
    }
    void publish(const std::vector<float> &samples) const
    {
        QHash<QUuid, Sink> sinks;
        {
            std::lock_guard guard(m_lock);
            sinks = m_sinks;
        }
        for (const Sink &sink : std::as_const(sinks))
            sink(samples);
    }

private:
    mutable std::mutex m_lock;
    QHash<QUuid, Sink> m_sinks;
};
