/*
 * Turns playback times into positions on a bar, markers into a list of active ones, and key
 * presses into player commands. The free functions hold no state, so the same rules serve QML,
 * through PlaybackFormat, and the C++ classes here. MarkerActivity compares its stored ranges with
 * the last time it was given and signals only when the active set changes. PlaybackKeys filters
 * the application's events while enabled: a key press goes through handle() to keyAction(), and
 * the chosen action is then called on the playback model.
 */
#include "Features/Playback/PlaybackBarRules.h"

#include "Features/Playback/MeetingPlaybackModel.h"
#include "Look/Colors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace PlaybackBarRules {

double timelineDuration(double playbackDuration, const QList<SpeakerTimelineLane> &lanes)
{
    // The player's duration wins once it is above zero. Until then the latest range end stands in:
    // lanes ending at 40 and 95 give 95, and no lanes give 0.
    if (playbackDuration > 0)
        return playbackDuration;
    double last = 0;
    for (const SpeakerTimelineLane &lane : lanes)
        for (const SpeakerTimelineRange &range : lane.ranges)
            last = qMax(last, range.end);
    return last;
}

QColor laneColor(const QString &hex)
{
    return Look::colorFromHex(hex, 0x9CA3AF);
}

double progressFraction(bool dragging, double dragFraction, double time, double duration)
{
    // While dragging, the bar follows the pointer's fraction and ignores the playing time. An
    // unknown duration counts as 0, which also avoids dividing by zero.
    const double share = dragging ? dragFraction : (duration > 0 ? time / duration : 0);
    return std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0;
}

double fractionAt(double x, double width)
{
    // A width below 1, as before layout, is treated as 1 so the division stays defined. Positions
    // outside the bar clamp to its ends.
    const double share = x / std::max(width, 1.0);
    return std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0;
}

bool markersShown(double duration)
{
    // A NaN duration fails the first comparison; an infinite one needs the second.
    return duration > 0 && std::isfinite(duration);
}

SeekMarkerPlace markerPlace(double start, double end, double duration, double width)
{
    if (!markersShown(duration))
        return {};
    const double line = std::max(width, 1.0);
    // Maps seconds to a distance along the line, so a time past the end lands on the right edge.
    const auto along = [&](double seconds) {
        const double share = seconds / duration;
        return (std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0) * line;
    };
    const double sx = along(start);
    const double ex = along(end);
    // The last value is at least 3, so very short ranges stay visible. With a duration of 200 and
    // a width of 400, the range 50 to 51 gives 100 and 102, hence {93, 100, 3}.
    return {sx - 7, sx, std::max(ex - sx, 3.0)};
}

KeyAction keyAction(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers, bool recordingReady,
                    bool textInputFocused)
{
    if (!recordingReady || textInputFocused)
        return KeyAction::Pass;
    // Shift is left out because Shift with the period key changes the rate.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyAction::Pass;
    // The period key by its place: X and Wayland report the kernel's key code plus 8 as the
    // native scan code. Shift turns it into ">" on a US layout but ":" on a German one, where ">"
    // is another key.
    constexpr quint32 periodKeyScanCode = 52 + 8;
    if (scanCode != 0) {
        if (scanCode == periodKeyScanCode)
            return (modifiers & Qt::ShiftModifier) ? KeyAction::CycleRate : KeyAction::Pass;
        // The period key's place was settled above, so these characters come from another key,
        // such as the German key that types ">", and must not change the rate.
        if (key == Qt::Key_Greater || key == Qt::Key_Period)
            return KeyAction::Pass;
    }
    switch (key) {
    case Qt::Key_Space:
        return KeyAction::TogglePlay;
    case Qt::Key_Left:
        return KeyAction::Back;
    case Qt::Key_Right:
        return KeyAction::Forward;
    case Qt::Key_Greater: // a key made by a program: Shift+period on a US layout
        return KeyAction::CycleRate;
    case Qt::Key_Period:
        return (modifiers & Qt::ShiftModifier) ? KeyAction::CycleRate : KeyAction::Pass;
    default:
        return KeyAction::Pass;
    }
}

} // namespace PlaybackBarRules

double PlaybackFormat::timelineDuration(double playbackDuration, const QVariantList &lanes)
{
    QList<SpeakerTimelineLane> typed;
    for (const QVariant &lane : lanes) {
        SpeakerTimelineLane l;
        // A lane without "ranges" yields an empty list and adds nothing to the duration.
        for (const QVariant &range : lane.toMap().value(QStringLiteral("ranges")).toList()) {
            const QVariantMap r = range.toMap();
            l.ranges.append({r.value(QStringLiteral("start")).toDouble(),
                             r.value(QStringLiteral("end")).toDouble()});
        }
        typed.append(l);
    }
    return PlaybackBarRules::timelineDuration(playbackDuration, typed);
}

void MarkerActivity::setMarkers(const QVariantList &markers)
{
    m_markers = markers;
    m_ranges.clear();
    m_ranges.reserve(markers.size());
    for (const QVariant &marker : markers) {
        const QVariantMap m = marker.toMap();
        m_ranges.append({m.value(QStringLiteral("start")).toDouble(),
                         m.value(QStringLiteral("end")).toDouble()});
    }
    Q_EMIT markersChanged();
    update();
}

void MarkerActivity::setTime(double seconds)
{
    // An unchanged time cannot alter the active set, so the scan is skipped.
    if (seconds == m_time)
        return;
    m_time = seconds;
    Q_EMIT timeChanged();
    update();
}

QList<bool> MarkerActivity::activeFlags() const
{
    QList<bool> flags(m_ranges.size(), false);
    for (int i : m_active)
        flags[i] = true;
    return flags;
}

void MarkerActivity::update()
{
    QList<int> active;
    // Both ends are inclusive: with ranges 0 to 5 and 5 to 9, both are active at 5. Indices are
    // collected in ascending order, so comparing the lists compares the sets.
    for (qsizetype i = 0; i < m_ranges.size(); ++i)
        if (m_ranges[i].first <= m_time && m_time <= m_ranges[i].second)
            active.append(int(i));
    if (active == m_active)
        return;
    m_active = std::move(active);
    Q_EMIT activeChanged();
}

PlaybackKeys::PlaybackKeys(QObject *parent) : QObject(parent) {}

PlaybackKeys::~PlaybackKeys()
{
    setEnabled(false);
}

void PlaybackKeys::setPlayback(MeetingPlaybackModel *playback)
{
    if (m_playback == playback)
        return;
    m_playback = playback;
    Q_EMIT playbackChanged();
}

void PlaybackKeys::setEnabled(bool enabled)
{
    // Installs or removes the filter only on a real change, and does nothing without an
    // application object.
    if (enabled == m_installed || !QCoreApplication::instance())
        return;
    if (enabled)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = enabled;
    Q_EMIT enabledChanged();
}

bool PlaybackKeys::handle(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers,
                          bool textInputFocused)
{
    if (!m_playback)
        return false;
    using PlaybackBarRules::KeyAction;
    // Keys act only in the Ready state; while idle, loading or failed they pass on to the focused
    // item.
    const KeyAction action = PlaybackBarRules::keyAction(
        key, scanCode, modifiers, m_playback->state() == MeetingPlaybackModel::State::Ready,
        textInputFocused);
    switch (action) {
    case KeyAction::Pass:
        return false;
    case KeyAction::TogglePlay:
        m_playback->togglePlay();
        // Returning true makes the event filter consume the key, so the focused item does not also
        // react to it.
        return true;
    case KeyAction::Back:
        m_playback->seek(m_playback->clock()->currentTime() - 5);
        return true;
    case KeyAction::Forward:
        m_playback->seek(m_playback->clock()->currentTime() + 5);
        return true;
    case KeyAction::CycleRate:
        m_playback->cycleRate();
        return true;
    }
    return false;
}

bool PlaybackKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the filter once per object on its way (window, then item): only the
    // window's delivery counts.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QObject *focus = QGuiApplication::focusObject();
    const bool textFocused =
        focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
    return handle(key->key(), key->nativeScanCode(), key->modifiers(), textFocused);
}
