#include "DesktopSettingsModel.h"

#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantTypes.h"
#include "Notifications/AppNotifier.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Media/ScreenRecorder.h"
#include "Preferences/UserDefaults.h"
#include "SettingsRules.h"
#include "UI/Session/PermissionsGate.h"

namespace {

const QString brainKey = QStringLiteral("assistantPreferredBrain");
const QString contextKey = QStringLiteral("assistantContextLevel");

std::function<bool()> &screenCheck()
{
    static std::function<bool()> check;
    return check;
}

std::function<bool(QString *)> &screenVideoCheck()
{
    static std::function<bool(QString *)> check;
    return check;
}

} // namespace

DesktopSettingsModel::DesktopSettingsModel(QObject *parent)
    : DesktopSettingsModel(nullptr, nullptr, parent)
{
}

DesktopSettingsModel::DesktopSettingsModel(DesktopPrefs *prefs, UserDefaults *defaults,
                                           QObject *parent)
    : QObject(parent), m_prefs(prefs ? prefs : &DesktopPrefs::shared()), m_defaults(defaults)
{
    connect(m_prefs, &DesktopPrefs::eventRemindersChanged, this,
            &DesktopSettingsModel::noticeChanged);
    connect(m_prefs, &DesktopPrefs::notifyBotJoinFailuresChanged, this,
            &DesktopSettingsModel::noticeChanged);
    connect(&NotificationAuthState::shared(), &NotificationAuthState::permissionChanged, this,
            &DesktopSettingsModel::noticeChanged);
    connect(&this->defaults(), &UserDefaults::changed, this, [this](const QString &key) {
        if (key == brainKey || key == contextKey)
            emit assistantChanged();
    });
    refresh();
}

void DesktopSettingsModel::setScreenCheck(std::function<bool()> check)
{
    screenCheck() = std::move(check);
}

void DesktopSettingsModel::setScreenVideoCheck(std::function<bool(QString *)> check)
{
    screenVideoCheck() = std::move(check);
}

void DesktopSettingsModel::setRecorder(Recorder *recorder)
{
    if (recorder == m_recorder)
        return;
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    if (m_recorder)
        connect(m_recorder, &Recorder::captureChanged, this,
                &DesktopSettingsModel::screenVideoChanged);
    emit recorderChanged();
    emit screenVideoChanged();
}

void DesktopSettingsModel::setRecordScreenVideo(bool on)
{
    // Switched on only where the screen can be recorded: a start would fail otherwise.
    if (m_recorder && (!on || m_screenVideoAvailable))
        m_recorder->setRecordScreenVideo(on);
}

QString DesktopSettingsModel::screenVideoText() const
{
    if (!m_screenVideoChecked)
        return QStringLiteral("Save a video of your screen beside each recording.");
    if (!m_screenVideoAvailable)
        return QStringLiteral("Unavailable: ") + m_screenVideoMissing;
    return QStringLiteral("Save a video of your screen beside each recording.");
}

void DesktopSettingsModel::screenVideoChecked(bool available, const QString &why)
{
    m_screenVideoChecked = true;
    m_screenVideoAvailable = available;
    m_screenVideoMissing = why;
    if (!available && m_recorder)
        m_recorder->setRecordScreenVideo(false);
    emit screenVideoChanged();
}

UserDefaults &DesktopSettingsModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void DesktopSettingsModel::setDetector(CallDetection *detector)
{
    if (detector == m_detector)
        return;
    if (m_detector)
        disconnect(m_detector, nullptr, this, nullptr);
    m_detector = detector;
    if (m_detector) {
        connect(m_detector, &CallDetection::enabledChanged, this,
                &DesktopSettingsModel::statusChanged);
        connect(m_detector, &CallDetection::currentChanged, this,
                &DesktopSettingsModel::statusChanged);
    }
    emit detectorChanged();
    emit statusChanged();
}

void DesktopSettingsModel::setDetectionEnabled(bool on)
{
    if (m_detector)
        m_detector->setEnabled(on);
}

static SettingsRules::DetectionStatus statusOf(const CallDetection *detector, bool screen)
{
    std::optional<QPair<QString, QString>> current;
    if (detector)
        if (const auto call = detector->currentCall())
            current = QPair<QString, QString>(call->platformName, call->windowTitle);
    return SettingsRules::detectionStatus(detector && detector->enabled(), screen, current);
}

QString DesktopSettingsModel::statusText() const
{
    return statusOf(m_detector, m_screenAvailable).text;
}

DesktopSettingsModel::DotColour DesktopSettingsModel::statusColour() const
{
    return DotColour(int(statusOf(m_detector, m_screenAvailable).colour));
}

DesktopSettingsModel::Notice DesktopSettingsModel::notice() const
{
    const QString notice = SettingsRules::notificationNotice(
        m_prefs->eventReminders(), m_prefs->notifyBotJoinFailures(),
        NotificationAuthState::shared().permission());
    if (notice == QStringLiteral("denied"))
        return Notice::Denied;
    if (notice == QStringLiteral("notRequested"))
        return Notice::NotRequested;
    return Notice::NoNotice;
}

QString DesktopSettingsModel::noticeText() const
{
    const Notice kind = notice();
    if (kind == Notice::Denied)
        return QStringLiteral("No notification server is running, so mivra can't show reminders.");
    if (kind == Notice::NotRequested)
        return QStringLiteral("mivra hasn't been granted notification permission yet, so "
                              "reminders can't be shown.");
    return {};
}

QString DesktopSettingsModel::noticeButton() const
{
    return notice() == Notice::Denied ? QStringLiteral("Check again")
                                      : QStringLiteral("Enable notifications");
}

QString DesktopSettingsModel::brainLabel() const
{
    return label(AssistantBrainPreferences::resolve(defaults().string(brainKey)));
}

QList<Kit::Choice> DesktopSettingsModel::brainOptions() const
{
    QList<Kit::Choice> out;
    for (AssistantBrainPreference brain : allCases<AssistantBrainPreference>())
        out.append(Kit::Choice{rawValue(brain), label(brain)});
    return out;
}

QString DesktopSettingsModel::contextLabel() const
{
    const QString stored = defaults().string(contextKey).value_or(QString());
    for (AssistantContextLevel level : allCases<AssistantContextLevel>())
        if (rawValue(level) == stored)
            return label(level);
    return label(AssistantContextLevel::Related);
}

QList<Kit::Choice> DesktopSettingsModel::contextOptions() const
{
    QList<Kit::Choice> out;
    for (AssistantContextLevel level : allCases<AssistantContextLevel>())
        out.append(Kit::Choice{rawValue(level), label(level)});
    return out;
}

void DesktopSettingsModel::refresh()
{
    const bool screen = screenCheck() ? screenCheck()() : PermissionsGate::screenAvailable();
    if (screen != m_screenAvailable) {
        m_screenAvailable = screen;
        emit statusChanged();
    }
    NotificationAuthState::shared().refresh();
    if (screenVideoCheck()) {
        QString why;
        const bool available = screenVideoCheck()(&why);
        screenVideoChecked(available, why);
        return;
    }
    // The media framework loads on a worker; the check reads its plugins once it is there.
    MediaPlayer::whenPrepared(this, [this] {
        QString why;
        const bool available = ScreenRecorder::isAvailable(&why);
        screenVideoChecked(available, why);
    });
}

void DesktopSettingsModel::selectBrain(const QString &raw)
{
    defaults().setValue(brainKey, raw);
}

void DesktopSettingsModel::selectContext(const QString &raw)
{
    defaults().setValue(contextKey, raw);
}

void DesktopSettingsModel::answerNotice()
{
    if (notice() == Notice::NotRequested)
        AppNotifier::shared().requestAuthorization();
    NotificationAuthState::shared().refresh();
}
