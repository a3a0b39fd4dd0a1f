#pragma once

// A call the detector found, offered to the user: the meeting prompt shows when it may, and its two
// actions record the call here or invite the notetaker. The program implements it; the prompt's
// panel takes it.

#include "Contracts/DetectedMeeting.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>

// The errors of inviting the notetaker to a detected call.
class MeetingInviteError : public std::exception {
public:
    enum class Kind { NoMeetingLink, NoTeam };
    explicit MeetingInviteError(Kind kind) : kind(kind) {}
    Kind kind;
    QString message() const;
    const char *what() const noexcept override;
};

class CallPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its call prompt as App.callPrompt.")
public:
    using QObject::QObject;

    // Opens the recorder on the call and starts recording it.
    virtual void recordDetectedMeeting(const DetectedMeeting &meeting) = 0;
    // The notetaker meetings are fetched again first: when one matches the call (scheduled, or
    // recorded by the notetaker now), nothing is sent and its raw status is the answer. Otherwise
    // the notetaker is invited and the answer is empty; a failure is thrown.
    virtual QCoro::Task<QString> inviteBot(DetectedMeeting meeting) = 0;

Q_SIGNALS:
    // The meeting prompt should show (the prompt panel connects here when it exists).
    void meetingPromptRequested(const DetectedMeeting &meeting, const QString &botStatus);
    // The notetaker's status of the call `callId` (a detected call's id) as fetched afresh; empty
    // when no notetaker meeting matches it.
    void botStatusChanged(const QString &callId, const QString &botStatus);
};
