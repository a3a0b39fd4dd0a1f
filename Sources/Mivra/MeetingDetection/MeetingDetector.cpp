/*
 * Looks through the open windows on a timer, keeps the first one classified as a meeting as the
 * current meeting, and announces it through onDetect. Each scan() makes sure the window list
 * works, calls detectMeeting(), publishes the result with setCurrent(), and only then decides
 * whether to announce. Change signals are sent only when a value really differs. Periodic scanning
 * begins with start().
 */
#include "MeetingDetection/MeetingDetector.h"

#include "MeetingDetection/AppIdentities.h"
#include "MeetingDetection/MicUsageMonitor.h"
#include "MivraMeetingSettings/MeetingTitleDetection.h"
#include "Platform/X11/WindowList.h"
#include "Preferences/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
const QString enabledKey = QStringLiteral("meetingDetectionEnabled");
} // namespace

MeetingDetector::MeetingDetector(UserDefaults *defaults, QObject *parent)
    : CallDetection(parent), m_defaults(defaults ? defaults : &UserDefaults::standard()),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }),
      m_micCheck([] { return MicUsageMonitor::meetingAppUsingMicrophone(); })
{
    // A stored boolean decides; a missing key or another type means on.
    const QJsonValue stored = m_defaults->value(enabledKey);
    m_enabled = stored.isBool() ? stored.toBool() : true;
}

MeetingDetector::~MeetingDetector() = default;

const QStringList &MeetingDetector::browserBundlePrefixes()
{
    return MeetingTitleDetection::browserBundlePrefixes();
}

void MeetingDetector::start()
{
    // A second call keeps the existing timer, so scans never run at double rate.
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(scanIntervalMs);
    QPointer<MeetingDetector> self(this);
    connect(m_timer, &QTimer::timeout, this, [self] {
        if (self)
            self->scan();
    });
    m_timer->start();
}

void MeetingDetector::openDisplay()
{
    ensureWindowList();
}

void MeetingDetector::setEnabled(bool enabled)
{
    // Stored even when the value is unchanged, so a default that was never saved becomes an
    // explicit choice.
    m_defaults->setValue(enabledKey, enabled);
    const bool changed = m_enabled != enabled;
    m_enabled = enabled;
    // Cleared here because scan() returns early while detection is off and would leave the old
    // meeting in place.
    if (!enabled)
        setCurrent(std::nullopt);
    if (changed)
        Q_EMIT enabledChanged();
}

void MeetingDetector::setCurrent(const std::optional<DetectedMeeting> &meeting)
{
    if (m_current == meeting)
        return;
    m_current = meeting;
    Q_EMIT currentChanged();
}

void MeetingDetector::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    Q_EMIT availableChanged();
}

bool MeetingDetector::ensureWindowList()
{
    // The display may come up (or its window manager start) after us: try again until it does.
    if (!m_windows || !m_windows->isAvailable())
        m_windows = std::make_unique<PlatformX11::WindowList>();
    setAvailable(m_windows->isAvailable());
    return m_available;
}

// Returns the first match in the order the window list gives, without weighing later windows. No
// window list and no match both give an empty result.
std::optional<DetectedMeeting> MeetingDetector::detectMeeting()
{
    if (!m_windows)
        return std::nullopt;
    const auto windows = m_windows->windows();
    if (!windows)
        return std::nullopt;
    const QString own = AppIdentities::ownBundleId();
    const qint64 ownProcess = QCoreApplication::applicationPid();
    for (const PlatformX11::WindowInfo &window : *windows) {
        if (window.title.isEmpty() || !window.ordinary || window.hidden)
            continue;
        QString bundleId;
        // A program the table does not know is still classified, with its raw window class as
        // owner and an empty bundle id.
        QString ownerName = window.className;
        // Our own windows are recognised by process id, whatever class they carry.
        if (window.processId == ownProcess) {
            bundleId = own;
        } else {
            // The binary is looked up in /proc only when the window class is unknown, which spares
            // file reads for most known programs.
            auto identity = AppIdentities::forWindowClass(window.instance, window.className);
            if (!identity)
                identity =
                    AppIdentities::forBinary(AppIdentities::binaryOfProcess(window.processId));
            if (identity) {
                bundleId = identity->bundleId;
                ownerName = identity->ownerName;
            }
        }
        const auto match = MeetingTitleDetection::classify(window.title, bundleId, ownerName, own);
        if (!match)
            continue;
        DetectedMeeting meeting;
        // The two platform enums are joined by raw value. The dereference requires that
        // DetectedMeeting knows every platform classify() can return, so a new one has to be added
        // on both sides.
        meeting.platform = *DetectedMeeting::platformFromRawValue(rawValue(match->platform));
        meeting.windowTitle = window.title;
        meeting.callUrl = match->callUrl;
        meeting.requiresMicrophone = match->requiresMicrophone;
        return meeting;
    }
    return std::nullopt;
}

void MeetingDetector::scan()
{
    if (!m_enabled || !ensureWindowList())
        return;
    const std::optional<DetectedMeeting> found = detectMeeting();
    // Published before the microphone check, so the current meeting can be one that has not been
    // announced.
    setCurrent(found);
    const QDateTime now = m_clock();
    // The stored time is that of the announcement and later scans do not renew it. A meeting still
    // found once announcementMemorySeconds have passed is therefore dropped here and can be
    // announced again in this same scan.
    for (auto it = m_announcedAt.begin(); it != m_announcedAt.end();) {
        if (it.value().secsTo(now) >= announcementMemorySeconds)
            it = m_announcedAt.erase(it);
        else
            ++it;
    }
    if (!found || m_announcedAt.contains(found->id()))
        return;
    // Returning before the insert leaves the meeting unrecorded, so each later scan asks again
    // until the microphone is in use.
    if (found->requiresMicrophone && !m_micCheck())
        return;
    // Recorded before the callback, so a scan started from within onDetect would not announce the
    // same meeting twice.
    m_announcedAt.insert(found->id(), now);
    if (onDetect)
        onDetect(*found);
}

std::optional<CallDetection::Call> MeetingDetector::currentCall() const
{
    if (!m_current)
        return std::nullopt;
    return Call{m_current->platformName(), m_current->windowTitle};
}
