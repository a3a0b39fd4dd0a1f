#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The one rule of the program's motion.
//
// `Motion.reduced` is on while the desktop asks for reduced motion (animations switched off): every
// transition is then skipped and views land on their final look at once. The program sets it from
// the desktop's setting; each QML engine's instance follows.
//
// Transitions are timed in seconds and eased by one of the named curves: ease-in, ease-out and
// ease-in-out are the standard timing curves (cubic Béziers through (0.42, 0, 1, 1),
// (0, 0, 0.58, 1) and (0.42, 0, 0.58, 1)). A transition whose screen names no timing takes the
// default, 0.35 s ease-in-out. Views animate through the kit's MotionBehavior and MotionAnimation,
// which read both from here, never with numbers and curves of their own.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)
    Q_PROPERTY(double defaultSeconds READ defaultSeconds CONSTANT)

public:
    enum Curve { Linear, EaseIn, EaseOut, EaseInOut };
    Q_ENUM(Curve)

    explicit Motion(QObject *parent = nullptr);
    ~Motion() override;

    static bool reduced();
    // Main thread only.
    static void setReduced(bool on);

    static constexpr double kDefaultSeconds = 0.35;
    static double defaultSeconds() { return kDefaultSeconds; }

    static QEasingCurve easing(Curve curve);

    // The curve's control points for an animation's `easing.bezierCurve` (with
    // `easing.type: Easing.BezierSpline`): x1, y1, x2, y2, 1, 1.
    Q_INVOKABLE static QVariantList bezier(Motion::Curve curve);

    // How far along its curve a change is at `progress` (0…1, clamped): for motion stepped on the
    // kit's shared ticks (MotionTicker) rather than played by an animation.
    Q_INVOKABLE static double eased(Motion::Curve curve, double progress);

signals:
    void reducedChanged();
};
