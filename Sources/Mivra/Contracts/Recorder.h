#pragma once

// What the window and the tray know of the recorder: its phase, the fields set before a start
// (title, call link, the people expected in the call, which audio to capture), the running clock
// and transfer, and the five commands, and the rule of when a recording is busy (the window, the
// tray and the shell's rules ask it), and the notes queue of the recording under way. The recording
// engine
// (`RecordingController`) implements it; view tests plug in a stand-in. QML reads it as `Recorder`
// (its phase is `Recorder.Recording` etc.). Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Recorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application provides its recorder as App.recorder.")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    // Starting, recording, stopping or uploading: a recording is under way.
    Q_PROPERTY(bool busy READ isBusy NOTIFY phaseChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY pausedChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString callUrl READ callUrl WRITE setCallUrl NOTIFY callUrlChanged)
    // The names of the people expected in the call (an event's attendees); empty: the recorder
    // looks them up itself once it records. Cleared when the recording ends.
    Q_PROPERTY(QStringList expectedAttendees READ expectedAttendees WRITE setExpectedAttendees
                   NOTIFY expectedAttendeesChanged)
    Q_PROPERTY(bool captureMic READ captureMic WRITE setCaptureMic NOTIFY captureChanged)
    Q_PROPERTY(bool captureSystemAudio READ captureSystemAudio WRITE setCaptureSystemAudio NOTIFY
                   captureChanged)
    // Also record the screen into a video beside the recording (read by the next start).
    Q_PROPERTY(bool recordScreenVideo READ recordScreenVideo WRITE setRecordScreenVideo NOTIFY
                   captureChanged)
    // The title of the meeting the recording belongs to; empty when it belongs to none.
    Q_PROPERTY(QString attachedMeetingTitle READ attachedMeetingTitle NOTIFY attachedMeetingChanged)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY elapsedChanged)
    Q_PROPERTY(double uploadedBytes READ uploadedBytes NOTIFY transferChanged)
    Q_PROPERTY(double recordedBytes READ recordedBytes NOTIFY transferChanged)
public:
    enum class Phase { Idle, Starting, Recording, Stopping, Uploading, Completed, Failed };
    Q_ENUM(Phase)

    using QObject::QObject;

    virtual Phase phase() const = 0;
    virtual bool isPaused() const = 0;
    virtual QString attachedMeetingTitle() const = 0;
    virtual int elapsedSeconds() const = 0;
    virtual double uploadedBytes() const = 0;
    virtual double recordedBytes() const = 0;
    // The meeting URI id naming the files of the recording under way; empty when there is none
    // (or the recorder does not say). The recordings folder's listing leaves that recording alone.
    virtual QString sessionReviewUriId() const { return {}; }
    bool isBusy() const { return isBusy(phase()); }
    // Starting, recording, stopping and uploading keep a recording "in progress".
    static bool isBusy(Phase phase);

    // Once at the program's start, before anything records: undoes what a crashed or killed run
    // left behind (a muted microphone) and sees that nothing of it outlives the program.
    virtual void recoverAfterCrash() {}

    Q_INVOKABLE virtual void start() = 0;
    Q_INVOKABLE virtual void stop() = 0;
    Q_INVOKABLE virtual void pause() = 0;
    Q_INVOKABLE virtual void resume() = 0;
    Q_INVOKABLE virtual void discard() = 0;
    // Queues a note for the recording's meeting (text trimmed, markup escaped). The note is kept
    // and sent again until the service takes it, then `noteSent` names it. Returns the note's id,
    // or an empty text when nothing was queued (a blank text, or no recording to hold it).
    Q_INVOKABLE virtual QString addNote(const QString &text)
    {
        Q_UNUSED(text);
        return {};
    }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString callUrl() const { return m_callUrl; }
    void setCallUrl(const QString &callUrl);
    QStringList expectedAttendees() const { return m_expectedAttendees; }
    void setExpectedAttendees(const QStringList &names);
    bool captureMic() const { return m_captureMic; }
    void setCaptureMic(bool on);
    bool captureSystemAudio() const { return m_captureSystemAudio; }
    void setCaptureSystemAudio(bool on);
    bool recordScreenVideo() const { return m_recordScreenVideo; }
    void setRecordScreenVideo(bool on);
    // Sets the fields for a detected call (its window title and link, with the call's sound).
    void prepareForCall(const QString &title, const QString &callUrl);
    // Sets the fields for a start from a meeting or event (its title, link and invitees, with
    // both sounds). A recording under way keeps its own: nothing is set and false is returned.
    bool prepareIfIdle(const QString &title, const QString &callUrl, const QStringList &attendees);

Q_SIGNALS:
    void phaseChanged();
    void pausedChanged();
    void titleChanged();
    void callUrlChanged();
    void expectedAttendeesChanged();
    void captureChanged();
    void attachedMeetingChanged();
    void elapsedChanged();
    void transferChanged();
    // The service took the note `addNote` returned this id for.
    void noteSent(const QString &noteId);

private:
    QString m_title;
    QString m_callUrl;
    QStringList m_expectedAttendees;
    bool m_captureMic = true;
    bool m_captureSystemAudio = true;
    bool m_recordScreenVideo = false;
};
