#pragma once

// The one clock of the kit's stepped motion (spinners, the live screen's waveform and syncing
// cloud): 15 ticks a second while anything moves. Where the CPU draws the window every tick is a
// frame of the whole window, so moving parts share ticks rather than each drawing frames of its
// own. A plain timer, not a QML Timer: those keep the animation driver, and so the window's
// frames, running between their ticks. Read through a MotionTicker, which counts its users.

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class MotionTicks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double seconds READ seconds NOTIFY ticked)
    // The ticks so far. Slow motion (spinners, live dots) steps on every second one, the same
    // ticks for all, so a window showing several draws a few frames a second, not one per part.
    Q_PROPERTY(int count READ count NOTIFY ticked)
    Q_PROPERTY(int users READ users WRITE setUsers NOTIFY usersChanged)
public:
    explicit MotionTicks(QObject *parent = nullptr);

    double seconds() const { return m_seconds; }
    int count() const { return m_count; }
    int users() const { return m_users; }
    void setUsers(int users);

Q_SIGNALS:
    void ticked();
    void usersChanged();

private:
    void tick();

    QTimer m_timer;
    double m_seconds = 0;
    int m_count = 0;
    int m_users = 0;
};
