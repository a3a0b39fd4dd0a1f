#pragma once

// Notices that the user is in a call: every 5 s it reads the titles of the windows on screen,
// asks the call-title rules whether one belongs to a Zoom, Teams, Slack or Google Meet call,
// publishes the frontmost match as `current` and announces each call once (per six hours) through
// onDetect. A call recognised only from a web-style title is announced once a call app or browser
// other than this one uses the microphone. Main thread only.

#include "Contracts/CallDetection.h"
#include "Contracts/DetectedMeeting.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class UserDefaults;
namespace PlatformX11 {
class WindowList;
}

class MeetingDetector : public CallDetection {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)

public:
    static constexpr int scanIntervalMs = 5000;
    static constexpr qint64 announcementMemorySeconds = 21600;

    // `defaults` null: the standard user defaults.
    explicit MeetingDetector(UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~MeetingDetector() override;

    // Schedules the 5 s scan; a second call does nothing. There is no stop.
    void start();
    // Connects to the display now (round trips to the X server); the first scan does otherwise.
    void openDisplay();

    std::optional<DetectedMeeting> current() const { return m_current; }
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;
    std::optional<Call> currentCall() const override;
    // Whether window titles can be read here (an X11 display with an EWMH window manager); known
    // once the display is opened.
    bool isAvailable() const { return m_available; }

    std::function<void(const DetectedMeeting &)> onDetect;

    // The browsers of the call-title rules, by application identity prefix.
    static const QStringList &browserBundlePrefixes();

    // One look at the screen; what the timer runs.
    Q_INVOKABLE void scan();
    // The frontmost call window now, or none.
    std::optional<DetectedMeeting> detectMeeting();

    // For tests: the clock and the microphone question.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setMicrophoneCheck(std::function<bool()> check) { m_micCheck = std::move(check); }

Q_SIGNALS:
    void availableChanged();

private:
    void setCurrent(const std::optional<DetectedMeeting> &meeting);
    void setAvailable(bool available);
    bool ensureWindowList();

    UserDefaults *m_defaults;
    std::optional<DetectedMeeting> m_current;
    bool m_enabled = true;
    bool m_available = false;
    QTimer *m_timer = nullptr;
    QHash<QString, QDateTime> m_announcedAt;
    std::unique_ptr<PlatformX11::WindowList> m_windows;
    std::function<QDateTime()> m_clock;
    std::function<bool()> m_micCheck;
};
