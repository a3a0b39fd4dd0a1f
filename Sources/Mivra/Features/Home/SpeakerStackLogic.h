#pragma once

// The speaker stack's rule for views that hold a meeting record rather than a feed row (the
// action items page): the shown speakers, how many hide behind the counter, and every name.

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SpeakerStackLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // {speakers (the shown avatars), hiddenCount, names} of a `Review`.
    Q_INVOKABLE QVariantMap stackOf(const QVariant &review) const;
    // The colour of the speaker at `index` when the service sends none.
    Q_INVOKABLE QColor fallbackColor(int index) const;
};
