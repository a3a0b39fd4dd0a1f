#pragma once

// The once-a-minute watcher: while signed in it posts a reminder 5 minutes before each upcoming
// calendar event, and one alert for each meeting of the active workspace that turned "failed"
// since the watcher first looked at that workspace. Its memory lives in the process only.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <optional>

class APIClient;
class AuthManager;
class DesktopPrefs;
struct CalendarEvent;

class BackgroundNotifier : public QObject {
    Q_OBJECT
public:
    BackgroundNotifier(APIClient *api, AuthManager *auth, QObject *parent = nullptr);

    // Starts the loop: a pass at once, then one 60 s after the end of each pass. Once only.
    void start();

    // One pass of each job, as the loop runs them (tests drive these directly).
    QCoro::Task<void> runPass();
    QCoro::Task<void> remindUpcomingEvents();
    QCoro::Task<void> reportBotJoinFailures();

    // "15:00 – 15:30 · Google Meet · 3 attendees".
    static QString reminderBody(const CalendarEvent &event);

    // For tests: the preferences to read (default: the shared ones), the pause, the clock.
    void setPrefs(DesktopPrefs *prefs) { m_prefs = prefs; }
    void setPauseMs(int ms) { m_pauseMs = ms; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const QHash<QString, QDateTime> &scheduledEventReminders() const
    {
        return m_scheduledEventReminders;
    }
    const QSet<QString> &knownFailedReviewIds() const { return m_knownFailedReviewIds; }

Q_SIGNALS:
    void passFinished();

private:
    QCoro::Task<void> loop();
    DesktopPrefs &prefs() const;

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    DesktopPrefs *m_prefs = nullptr;
    bool m_started = false;
    int m_pauseMs = 60000;
    std::function<QDateTime()> m_clock;
    QHash<QString, QDateTime> m_scheduledEventReminders;
    QSet<QString> m_knownFailedReviewIds;
    std::optional<QString> m_seededTeamId;
};
