#pragma once

// What the settings know of call detection: whether it is on, and the call it sees now (the
// program's name and the window's title). The meeting detector implements it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CallDetection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its call detection as App.detector.")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    struct Call {
        QString platformName;
        QString windowTitle;
    };

    using QObject::QObject;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // The call on screen now, or none.
    virtual std::optional<Call> currentCall() const = 0;

Q_SIGNALS:
    void currentChanged();
    void enabledChanged();
};
