#pragma once

// What the window and the tray know of the local recordings still to upload: how many wait,
// which one is being retried, and a refresh (the uploads page's, when it opens or is asked). The
// uploads controller implements it once it is part of the program, and lists again by itself
// after a sign-in, a switch of account or workspace and a finished recording.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class PendingUploads : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its uploads as App.uploads.")
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The recording being retried; empty while none is.
    Q_PROPERTY(QString retryingId READ retryingId NOTIFY changed)
    // What of the recordings folder could not be read (the folder, a side file), naming the file
    // and what to do; empty when all of it reads.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
public:
    using QObject::QObject;
    virtual int count() const = 0;
    virtual QString retryingId() const = 0;
    virtual QString problem() const { return {}; }
    Q_INVOKABLE virtual void refresh() = 0;

Q_SIGNALS:
    void changed();
};
