#pragma once

// The room a floating window keeps around what it draws for its shadow (WindowShadow: a blur of
// 20 reaches 31 px past the shape, 8 px lower). Only where a compositing manager runs: elsewhere
// the X server would draw that see-through room black, so there is neither room nor shadow.
// Follows compositors as they come and go.
//
//     WindowShadowRoom { id: room }   // room.margin: 40 while a compositor runs, else 0

#include <QObject>
#include <QtQml/qqmlregistration.h>

class WindowShadowRoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int margin READ margin NOTIFY marginChanged)
public:
    // The room on every side while a compositor runs.
    static constexpr int kMargin = 40;
    // The room now: kMargin while a compositor runs, else 0 (always 0 off X11).
    static int current();

    explicit WindowShadowRoom(QObject *parent = nullptr);

    int margin() const { return m_margin; }

Q_SIGNALS:
    void marginChanged();

private:
    int m_margin = 0;
};
