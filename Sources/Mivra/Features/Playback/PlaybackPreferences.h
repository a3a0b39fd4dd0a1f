#pragma once

// The playback bar's stored choice: whether the speaker timeline is open (shared by every
// meeting, kept across launches under "meetingSpeakerTimelineOpen", off by default).

#include <QObject>
#include <QtQml/qqmlregistration.h>

class PlaybackPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool speakerTimelineOpen READ speakerTimelineOpen WRITE setSpeakerTimelineOpen NOTIFY
                   speakerTimelineOpenChanged)
public:
    static constexpr const char *timelineKey = "meetingSpeakerTimelineOpen";
    explicit PlaybackPreferences(QObject *parent = nullptr);
    bool speakerTimelineOpen() const;
    void setSpeakerTimelineOpen(bool open);
Q_SIGNALS:
    void speakerTimelineOpenChanged();
};
