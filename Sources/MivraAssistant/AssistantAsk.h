#pragma once

// Questions asked aloud: the wake phrase ("hey Mivra"), stop commands, and the capture of the
// question that follows until silence, a limit or a stop command.

#include <QDateTime>
#include <QString>

#include <optional>

struct AssistantWakeSplit {
    QString before;
    QString after;
    friend bool operator==(const AssistantWakeSplit &, const AssistantWakeSplit &) = default;
};

namespace AssistantWake {
// Splits at the last wake phrase; `loose` also accepts the name without a greeting.
std::optional<AssistantWakeSplit> split(const QString &text, bool loose);
bool isStopCommand(const QString &text);
} // namespace AssistantWake

class AssistantAskCapture {
public:
    enum class Phase { Idle, Listening, Ready };

    struct Event {
        enum class Type { Started, Updated, Ready, Cancelled, Stopped };
        Type type = Type::Started;
        QString text;

        static Event started(const QString &text) { return {Type::Started, text}; }
        static Event updated(const QString &text) { return {Type::Updated, text}; }
        static Event ready(const QString &text) { return {Type::Ready, text}; }
        static Event cancelled() { return {Type::Cancelled, QString()}; }
        static Event stopped() { return {Type::Stopped, QString()}; }
        friend bool operator==(const Event &, const Event &) = default;
    };

    AssistantAskCapture(double silenceInterval, double maxDuration, int maxChars)
        : m_silenceInterval(silenceInterval), m_maxDuration(maxDuration), m_maxChars(maxChars)
    {
    }

    Phase phase() const { return m_phase; }
    QString question() const { return m_question; }
    double silenceInterval() const { return m_silenceInterval; }
    double maxDuration() const { return m_maxDuration; }
    int maxChars() const { return m_maxChars; }
    QString displayText() const;

    std::optional<Event> observeSegment(const QString &text, bool isFinal, const QDateTime &now);
    std::optional<Event> observeCumulative(const QString &text, bool isFinal, const QDateTime &now);
    std::optional<Event> tick(const QDateTime &now);
    void reset();

    // For tests: the times that bound the capture.
    std::optional<QDateTime> startedAt() const { return m_startedAt; }
    std::optional<QDateTime> lastChangeAt() const { return m_lastChangeAt; }

private:
    Event begin(const QString &text, const QDateTime &now);
    std::optional<Event> limitEvent(const QDateTime &now);
    std::optional<Event> becomeReady();
    QString cut(const QString &text) const;

    Phase m_phase = Phase::Idle;
    QString m_question;
    double m_silenceInterval = 0;
    double m_maxDuration = 0;
    int m_maxChars = 0;
    std::optional<QDateTime> m_startedAt;
    std::optional<QDateTime> m_lastChangeAt;
    QString m_provisional;
};
