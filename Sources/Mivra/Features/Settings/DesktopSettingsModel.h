#pragma once

// The "Desktop App" tab: the preferences of this computer. Every control writes through at once:
// the switches live in `DesktopPrefs` (launch at login is the XDG autostart entry), detection in
// the meeting detector, the assistant's model and context in the user defaults the live assistant
// reads. The tab adds the detection line, the notification notice (read from the notification
// server) and the display check that window titles and system audio need (an X11 display).

#include "Contracts/CallDetection.h"
#include "Contracts/Recorder.h"
#include "Preferences/DesktopPrefs.h"
#include "UI/Kit/Logic/Choice.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

class UserDefaults;

struct DesktopPrefsForeign {
    Q_GADGET
    QML_FOREIGN(DesktopPrefs)
    QML_NAMED_ELEMENT(DesktopPrefs)
    QML_UNCREATABLE("The process's preferences are DesktopSettingsModel.prefs.")
};

class DesktopSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DesktopPrefs *prefs READ prefs CONSTANT)
    Q_PROPERTY(CallDetection *detector READ detector WRITE setDetector NOTIFY detectorChanged)
    Q_PROPERTY(
        bool detectionEnabled READ detectionEnabled WRITE setDetectionEnabled NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(DotColour statusColour READ statusColour NOTIFY statusChanged)
    Q_PROPERTY(bool screenAvailable READ screenAvailable NOTIFY statusChanged)
    // The recorder's screen video switch, and whether this session can record the screen (an
    // X11 display and the media framework's screen capture); the text says what it does, or why
    // it is unavailable.
    Q_PROPERTY(Recorder *recorder READ recorder WRITE setRecorder NOTIFY recorderChanged)
    Q_PROPERTY(bool recordScreenVideo READ recordScreenVideo WRITE setRecordScreenVideo NOTIFY
                   screenVideoChanged)
    Q_PROPERTY(bool screenVideoAvailable READ screenVideoAvailable NOTIFY screenVideoChanged)
    Q_PROPERTY(QString screenVideoText READ screenVideoText NOTIFY screenVideoChanged)
    // The notice over the notification switches (none, no server, no permission asked yet), and
    // what it says.
    Q_PROPERTY(Notice notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeButton READ noticeButton NOTIFY noticeChanged)
    Q_PROPERTY(QString brainLabel READ brainLabel NOTIFY assistantChanged)
    Q_PROPERTY(QList<Kit::Choice> brainOptions READ brainOptions CONSTANT)
    Q_PROPERTY(QString contextLabel READ contextLabel NOTIFY assistantChanged)
    Q_PROPERTY(QList<Kit::Choice> contextOptions READ contextOptions CONSTANT)
public:
    enum class DotColour { Muted, Amber, Green };
    Q_ENUM(DotColour)
    enum class Notice { NoNotice, Denied, NotRequested };
    Q_ENUM(Notice)

    // `prefs` and `defaults` null: the process's own.
    explicit DesktopSettingsModel(QObject *parent = nullptr);
    DesktopSettingsModel(DesktopPrefs *prefs, UserDefaults *defaults, QObject *parent = nullptr);

    DesktopPrefs *prefs() const { return m_prefs; }
    CallDetection *detector() const { return m_detector; }
    void setDetector(CallDetection *detector);
    bool detectionEnabled() const { return m_detector && m_detector->enabled(); }
    void setDetectionEnabled(bool on);
    QString statusText() const;
    DotColour statusColour() const;
    bool screenAvailable() const { return m_screenAvailable; }
    Recorder *recorder() const { return m_recorder; }
    void setRecorder(Recorder *recorder);
    bool recordScreenVideo() const { return m_recorder && m_recorder->recordScreenVideo(); }
    void setRecordScreenVideo(bool on);
    bool screenVideoAvailable() const { return m_screenVideoAvailable; }
    QString screenVideoText() const;
    Notice notice() const;
    QString noticeText() const;
    QString noticeButton() const;
    QString brainLabel() const;
    QList<Kit::Choice> brainOptions() const;
    QString contextLabel() const;
    QList<Kit::Choice> contextOptions() const;

    // The tab came on screen: reads the display and the notification server again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectBrain(const QString &raw);
    Q_INVOKABLE void selectContext(const QString &raw);
    // The notice's button: asks the notification server again.
    Q_INVOKABLE void answerNotice();
    // "Check again" on the display row.
    Q_INVOKABLE void checkScreen() { refresh(); }

    // The screen check (tests set their own).
    static void setScreenCheck(std::function<bool()> check);
    // The screen video check (tests set their own): true, or false with the reason.
    static void setScreenVideoCheck(std::function<bool(QString *why)> check);

Q_SIGNALS:
    void detectorChanged();
    void recorderChanged();
    void screenVideoChanged();
    void statusChanged();
    void noticeChanged();
    void assistantChanged();

private:
    UserDefaults &defaults() const;

    DesktopPrefs *m_prefs;
    UserDefaults *m_defaults;
    QPointer<CallDetection> m_detector;
    bool m_screenAvailable = false;
    QPointer<Recorder> m_recorder;
    bool m_screenVideoChecked = false;
    bool m_screenVideoAvailable = false;
    QString m_screenVideoMissing;

    void screenVideoChecked(bool available, const QString &why);
};
