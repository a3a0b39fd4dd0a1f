#pragma once

// What the window knows of the live overlay and the notetaker's live meetings: a meeting's page
// asks for the overlay over its meeting; the tray shows the overlay of the notetaker's live meeting
// or the pill of a detected call, and reads which notetaker meeting is live; the call prompt asks
// for the notetaker's status of a detected call and follows it. This base shows nothing and knows
// no notetaker meeting: it only keeps the meeting asked for (`requested`). The program's recording
// automation derives from it and drives the overlay.

#include "Contracts/MeetingRecord.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class MeetingOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its overlay as App.overlay.")
    // The meeting the overlay was last asked to show; empty for none.
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY requested)
    // The notetaker meeting that counts as live now (empty id: none), its title and raw status.
    Q_PROPERTY(QString liveMeetingId READ liveMeetingId NOTIFY liveMeetingChanged)
    Q_PROPERTY(QString liveMeetingTitle READ liveMeetingTitle NOTIFY liveMeetingChanged)
    Q_PROPERTY(QString liveMeetingStatus READ liveMeetingStatus NOTIFY liveMeetingChanged)
public:
    using QObject::QObject;
    QString meetingId() const { return m_meetingId; }

    // The overlay for the meeting `meetingId` (its notetaker's live view) is wanted.
    virtual void showFor(const QString &meetingId)
    {
        m_meetingId = meetingId;
        Q_EMIT requested(meetingId);
    }
    // The live view of the notetaker's live meeting, when its notetaker is in the call.
    Q_INVOKABLE virtual void showLiveOverlay() {}
    // The overlay of the call on screen that nobody records yet.
    Q_INVOKABLE virtual void showMeetingPill() {}

    virtual QString liveMeetingId() const { return {}; }
    // The live meeting as the service listed it, which opens its page as it is (empty: none).
    virtual MeetingRecord liveMeeting() const { return {}; }
    virtual QString liveMeetingTitle() const { return {}; }
    // Its call link (empty when it has none).
    virtual QString liveMeetingCallUrl() const { return {}; }
    virtual QString liveMeetingStatus() const { return {}; }
    // The notetaker is joining, waiting or in the call of the live meeting, recording it.
    virtual bool liveMeetingInCall() const { return false; }

    // The raw status of the notetaker meeting of a detected call (its link and window title), as
    // last fetched: empty when none matches, or it is neither scheduled nor recorded by the
    // notetaker.
    virtual QString notetakerStatusFor(const QString &callUrl, const QString &windowTitle) const
    {
        Q_UNUSED(callUrl);
        Q_UNUSED(windowTitle);
        return {};
    }
    // Fetches the notetaker meetings again (a call was detected); `notetakerStatusChanged` follows.
    virtual void refreshNotetakerMeetings() {}
    // Fetches the notetaker meetings afresh (beside any poll), then answers with the raw status of
    // the one matching the call, as `notetakerStatusFor` would (the last list when the fetch
    // failed). `answer` is called exactly once, possibly at once; this base answers at once.
    virtual void refreshNotetakerStatusFor(const QString &callUrl, const QString &windowTitle,
                                           std::function<void(const QString &status)> answer)
    {
        answer(notetakerStatusFor(callUrl, windowTitle));
    }

Q_SIGNALS:
    void requested(const QString &meetingId);
    void liveMeetingChanged();
    // After each fetch while a call is detected: the call's id and its notetaker meeting's raw
    // status (empty: none).
    void notetakerStatusChanged(const QString &callId, const QString &status);

private:
    QString m_meetingId;
};
