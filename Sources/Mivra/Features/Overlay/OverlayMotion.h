#pragma once

// The overlay's spring curves. A curve is given as a response (the period of the undamped swing,
// in seconds) and a damping fraction (1 stops without overshoot, less overshoots), and is played
// by Qt Quick's SpringAnimation, which steps every 16 ms:
//   velocity += spring * (target - value) - damping * velocity;  value += velocity * 0.016
// Its two parameters are chosen so these steps follow the curve (see spring()).

#include <QObject>
#include <QtQml/qqmlregistration.h>

class OverlayMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    struct Spring {
        double spring = 0;
        double damping = 0;
    };
    static Spring spring(double response, double dampingFraction);

    // The two parameters of SpringAnimation for a curve.
    Q_INVOKABLE static double springOf(double response, double dampingFraction)
    {
        return spring(response, dampingFraction).spring;
    }
    Q_INVOKABLE static double dampingOf(double response, double dampingFraction)
    {
        return spring(response, dampingFraction).damping;
    }
};
