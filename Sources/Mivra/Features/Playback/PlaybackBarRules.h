#pragma once

// The playback bar's small rules: the time text, the timeline's length, lane colours, the
// keyboard shortcuts, the seek line's progress and where its markers lie, and which markers the
// clock is inside (kept apart so a clock tick costs the bar one comparison per marker in C++,
// not one binding per marker in QML).

#include "MivraMeetingSettings/SpeakerTimeline.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MeetingPlaybackModel;

// Where a marker lies on a seek line: its dot's 14-point square centred on the start (a marker
// at 0 hangs half outside the line) and its highlight from start to end, at least 3 wide; both
// ends within the line.
struct SeekMarkerPlace {
    Q_GADGET
    QML_VALUE_TYPE(seekMarkerPlace)
    Q_PROPERTY(double dotX MEMBER dotX)
    Q_PROPERTY(double highlightX MEMBER highlightX)
    Q_PROPERTY(double highlightWidth MEMBER highlightWidth)
public:
    double dotX = -7;
    double highlightX = 0;
    double highlightWidth = 3;
    bool operator==(const SeekMarkerPlace &) const = default;
};

namespace PlaybackBarRules {

// The playback duration when known, else the last end of any lane's range, else 0.
double timelineDuration(double playbackDuration, const QList<SpeakerTimelineLane> &lanes);
// The lane's colour by the look's rule for service colours (six hex digits, "#" and spaces
// trimmed at both ends), else #9CA3AF.
QColor laneColor(const QString &hex);

// The share of the seek line the progress fills: the pointer's while a drag runs, else the
// clock's share of the recording (none while its length is unknown); within 0...1.
double progressFraction(bool dragging, double dragFraction, double time, double duration);
// The share of a line `width` wide (taken as at least 1) at `x` from its left edge, within 0...1:
// where a drag puts the progress, and times the duration, where its release seeks.
double fractionAt(double x, double width);
// Markers are drawn only once the recording's length is known.
bool markersShown(double duration);

// Where a marker lies on a seek line (see SeekMarkerPlace).
SeekMarkerPlace markerPlace(double start, double end, double duration, double width);

enum class KeyAction { Pass, TogglePlay, Back, Forward, CycleRate };
// What a key press does while the bar is shown: only with the recording ready, no text input
// focused and neither Control, Alt nor Meta held. The speed goes by the period key's place
// (`scanCode`, the native scan code), whatever the layout prints on it with Shift; an event
// without a scan code (made by a program) goes by its key.
KeyAction keyAction(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers, bool recordingReady,
                    bool textInputFocused);

} // namespace PlaybackBarRules

// QML's access to the rules above.
class PlaybackFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // How many speaker lanes the timeline lists before "+N more" expands it.
    Q_PROPERTY(int visibleLaneLimit READ visibleLaneLimit CONSTANT)
public:
    using QObject::QObject;
    static int visibleLaneLimit() { return SpeakerTimeline::visibleLaneLimit; }
    Q_INVOKABLE static QString clock(double seconds) { return Kit::clockText(seconds); }
    // `lanes` as the meeting model hands them: maps with "ranges" of {start, end}.
    Q_INVOKABLE static double timelineDuration(double playbackDuration, const QVariantList &lanes);
    Q_INVOKABLE static QColor laneColor(const QString &hex)
    {
        return PlaybackBarRules::laneColor(hex);
    }
    Q_INVOKABLE static double progressFraction(bool dragging, double dragFraction, double time,
                                               double duration)
    {
        return PlaybackBarRules::progressFraction(dragging, dragFraction, time, duration);
    }
    Q_INVOKABLE static double fractionAt(double x, double width)
    {
        return PlaybackBarRules::fractionAt(x, width);
    }
    Q_INVOKABLE static bool markersShown(double duration)
    {
        return PlaybackBarRules::markersShown(duration);
    }
    Q_INVOKABLE static SeekMarkerPlace markerPlace(double start, double end, double duration,
                                                   double width)
    {
        return PlaybackBarRules::markerPlace(start, end, duration, width);
    }
};

// The markers whose range holds the clock, as indices into `markers`; changes only when the set
// does.
class MarkerActivity : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList markers READ markers WRITE setMarkers NOTIFY markersChanged)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(QList<int> active READ active NOTIFY activeChanged)
    // Per marker, in list order: whether the clock is inside it.
    Q_PROPERTY(QList<bool> activeFlags READ activeFlags NOTIFY activeChanged)
public:
    using QObject::QObject;
    QVariantList markers() const { return m_markers; }
    void setMarkers(const QVariantList &markers);
    double time() const { return m_time; }
    void setTime(double seconds);
    QList<int> active() const { return m_active; }
    QList<bool> activeFlags() const;

Q_SIGNALS:
    void markersChanged();
    void timeChanged();
    void activeChanged();

private:
    void update();
    QVariantList m_markers;
    QList<QPair<double, double>> m_ranges;
    double m_time = 0;
    QList<int> m_active;
};

// The bar's keyboard shortcuts, application-wide while `enabled`: Space plays or pauses, the
// arrows jump 5 s, Shift+period changes the speed. Keys typed into a text input pass through.
class PlaybackKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        MeetingPlaybackModel *playback READ playback WRITE setPlayback NOTIFY playbackChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit PlaybackKeys(QObject *parent = nullptr);
    ~PlaybackKeys() override;
    MeetingPlaybackModel *playback() const { return m_playback; }
    void setPlayback(MeetingPlaybackModel *playback);
    bool enabled() const { return m_installed; }
    void setEnabled(bool enabled);
    // Handles one key press as the application-wide filter does; true when it was consumed.
    bool handle(int key, quint32 scanCode, Qt::KeyboardModifiers modifiers, bool textInputFocused);

Q_SIGNALS:
    void playbackChanged();
    void enabledChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<MeetingPlaybackModel> m_playback;
    bool m_installed = false;
};
