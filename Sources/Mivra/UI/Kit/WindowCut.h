#pragma once

// Cuts a frameless window with see-through parts (round corners, a capsule, a popover's arrow)
// to what it draws. Where no compositor runs the X server draws those parts black and they take
// the presses meant for the window under them: the window is cut to its shape. With a compositor
// they show what lies behind, edges smoothed: the window keeps its whole picture and only presses
// go through its see-through parts. Follows the shape as the window's size or content changes it,
// and compositors as they come and go. Off X11 the window is cut.
//
//     WindowCut { window: popup; rects: [Qt.rect(0, 0, popup.width, popup.height)]; radius: 10 }
//
// The shape, in the window's coordinates: `rects` with round corners of `radius` (a radius past
// half a rectangle's height makes it a capsule), and the polygon `polygon` (three points or more;
// a popover's arrow). Nothing given: nothing is cut.

#include "UI/Kit/Logic/WindowCut.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class WindowCut : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QList<QRectF> rects READ rects WRITE setRects NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(QList<QPointF> polygon READ polygon WRITE setPolygon NOTIFY shapeChanged)
public:
    explicit WindowCut(QObject *parent = nullptr);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    QList<QRectF> rects() const { return m_rects; }
    void setRects(const QList<QRectF> &rects);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QList<QPointF> polygon() const { return m_polygon; }
    void setPolygon(const QList<QPointF> &polygon);

Q_SIGNALS:
    void windowChanged();
    void shapeChanged();

private:
    void reshape();
    void apply();

    QPointer<QWindow> m_window;
    QList<QRectF> m_rects;
    qreal m_radius = 0;
    QList<QPointF> m_polygon;
    QRegion m_shape;
    bool m_inputCut = false; // the input shape was cut (a compositor ran)
    QMetaObject::Connection m_shown;
};
