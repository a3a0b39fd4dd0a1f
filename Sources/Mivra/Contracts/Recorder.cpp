#include "Contracts/Recorder.h"

bool Recorder::isBusy(Phase phase)
{
    switch (phase) {
    case Phase::Starting:
    case Phase::Recording:
    case Phase::Stopping:
    case Phase::Uploading:
        return true;
    case Phase::Idle:
    case Phase::Completed:
    case Phase::Failed:
        return false;
    }
    return false;
}

void Recorder::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void Recorder::setCallUrl(const QString &callUrl)
{
    if (m_callUrl == callUrl)
        return;
    m_callUrl = callUrl;
    Q_EMIT callUrlChanged();
}

void Recorder::setExpectedAttendees(const QStringList &names)
{
    if (m_expectedAttendees == names)
        return;
    m_expectedAttendees = names;
    Q_EMIT expectedAttendeesChanged();
}

void Recorder::setCaptureMic(bool on)
{
    if (m_captureMic == on)
        return;
    m_captureMic = on;
    Q_EMIT captureChanged();
}

void Recorder::setCaptureSystemAudio(bool on)
{
    if (m_captureSystemAudio == on)
        return;
    m_captureSystemAudio = on;
    Q_EMIT captureChanged();
}

void Recorder::setRecordScreenVideo(bool on)
{
    if (m_recordScreenVideo == on)
        return;
    m_recordScreenVideo = on;
    Q_EMIT captureChanged();
}

void Recorder::prepareForCall(const QString &title, const QString &callUrl)
{
    setTitle(title);
    setCallUrl(callUrl);
    setCaptureSystemAudio(true);
}

bool Recorder::prepareIfIdle(const QString &title, const QString &callUrl,
                             const QStringList &attendees)
{
    if (isBusy())
        return false;
    setTitle(title);
    setCallUrl(callUrl);
    setExpectedAttendees(attendees);
    setCaptureSystemAudio(true);
    setCaptureMic(true);
    return true;
}
