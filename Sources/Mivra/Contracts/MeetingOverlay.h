#pragma once

// What the window knows of the live overlay: a meeting's page asks for the overlay over that
// meeting. Until the overlay is part of the program, this base only keeps the meeting asked for
// and says so (`requested`); nothing shows yet. The overlay derives from it and shows itself.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MeetingOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its overlay as App.overlay.")
    // The meeting the overlay was last asked to show; empty for none.
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY requested)
public:
    using QObject::QObject;
    QString meetingId() const { return m_meetingId; }
    // The overlay for the meeting `meetingId` is wanted.
    virtual void showFor(const QString &meetingId)
    {
        m_meetingId = meetingId;
        Q_EMIT requested(meetingId);
    }

Q_SIGNALS:
    void requested(const QString &meetingId);

private:
    QString m_meetingId;
};
