#pragma once

// What the views beside a meeting's recording know of its player: whether it can play and seek,
// how long the recording is, whether it plays, where it is (the clock, apart so that its ticks
// redraw only what shows the time), and a seek. The meeting page's playback model implements it;
// the summary, the insights and the transcript pane take it. Main thread only.

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The playback position.
class PlaybackClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The playback model owns its clock.")
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
public:
    using QObject::QObject;
    double currentTime() const { return m_currentTime; }
    // A time that is not finite reads as 0, a negative one as 0.
    void setCurrentTime(double seconds);
Q_SIGNALS:
    void currentTimeChanged();

private:
    double m_currentTime = 0;
};

class RecordingPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The meeting page's playback model is one.")
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(PlaybackClock *clock READ clock CONSTANT)
public:
    using QObject::QObject;

    virtual bool isPlaying() const = 0;
    // Seconds; 0 while unknown.
    virtual double duration() const = 0;
    // A recording is loaded and can seek.
    virtual bool ready() const = 0;
    virtual PlaybackClock *clock() const = 0;
    Q_INVOKABLE virtual void seek(double seconds) = 0;

Q_SIGNALS:
    void isPlayingChanged();
    void durationChanged();
    void readyChanged();
};
