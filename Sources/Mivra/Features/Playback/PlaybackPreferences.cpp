/*
 * Reads and writes one flag straight through the shared defaults store and keeps no copy here, so
 * the change signal comes from the store's own notification, whichever code wrote the key.
 */
#include "Features/Playback/PlaybackPreferences.h"

#include "Preferences/UserDefaults.h"

PlaybackPreferences::PlaybackPreferences(QObject *parent) : QObject(parent)
{
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString &key) {
        if (key == QLatin1String(timelineKey))
            Q_EMIT speakerTimelineOpenChanged();
    });
}

bool PlaybackPreferences::speakerTimelineOpen() const
{
    return UserDefaults::standard().boolean(QLatin1String(timelineKey)).value_or(false);
}

void PlaybackPreferences::setSpeakerTimelineOpen(bool open)
{
    if (open == speakerTimelineOpen())
        return;
    UserDefaults::standard().setValue(QLatin1String(timelineKey), open);
}
