/*
 * Holds one reduced-motion flag for the process and turns the named curves into Qt easing data.
 * Each instance is in a shared list from its constructor to its destructor, so a change of the
 * flag can be signalled on every engine's object. The curve functions keep no state and draw on
 * one table of control points.
 */
#include "UI/Kit/Motion.h"

#include <QList>
#include <QPointF>

namespace {

bool g_reduced = false;

QList<Motion *> &instances()
{
    static QList<Motion *> list;
    return list;
}

struct ControlPoints {
    QPointF first;
    QPointF second;
};

ControlPoints controlPoints(Motion::Curve curve)
{
    switch (curve) {
    case Motion::EaseIn:
        return {{0.42, 0}, {1, 1}};
    case Motion::EaseOut:
        return {{0, 0}, {0.58, 1}};
    case Motion::EaseInOut:
        return {{0.42, 0}, {0.58, 1}};
    case Motion::Linear:
        break;
    }
    // Both control points lie on the diagonal, so the Bézier for Linear is a straight line:
    // progress 0.3 gives 0.3.
    return {{0, 0}, {1, 1}};
}

} // namespace

Motion::Motion(QObject *parent) : QObject(parent)
{
    instances().append(this);
}

Motion::~Motion()
{
    instances().removeOne(this);
}

bool Motion::reduced()
{
    return g_reduced;
}

void Motion::setReduced(bool on)
{
    if (g_reduced == on)
        return;
    g_reduced = on;
    // The loop runs over a copy: a slot that creates a Motion appends to the shared list without
    // disturbing it.
    const QList<Motion *> all = instances();
    for (Motion *motion : all)
        emit motion->reducedChanged();
}

QEasingCurve Motion::easing(Curve curve)
{
    if (curve == Linear)
        return QEasingCurve(QEasingCurve::Linear);
    const ControlPoints points = controlPoints(curve);
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(points.first, points.second, QPointF(1, 1));
    return easing;
}

QVariantList Motion::bezier(Curve curve)
{
    const ControlPoints points = controlPoints(curve);
    return {points.first.x(), points.first.y(), points.second.x(), points.second.y(), 1, 1};
}

double Motion::eased(Curve curve, double progress)
{
    return easing(curve).valueForProgress(qBound(0.0, progress, 1.0));
}
