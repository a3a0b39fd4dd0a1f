#pragma once

// What the window knows of the assistant of the call under way: the one model that runs for it
// (this machine's recording once its meeting exists, or a call the notetaker records), or none.
// The live screen and the overlay both show that model and follow `modelChanged`; neither starts
// or stops it. The program's owner derives from it; this base never has a model. Main thread only.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class MeetingAssistantModel;

class CallAssistant : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides the call's assistant as App.callAssistant.")
public:
    using QObject::QObject;
    // The running call's assistant; null while no call has one.
    virtual MeetingAssistantModel *model() const { return nullptr; }

Q_SIGNALS:
    // Another model runs (or none does any more).
    void modelChanged();
};
