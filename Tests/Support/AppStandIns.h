#pragma once

// Stand-ins for the recorder (so a view test can put it in any state) and for the controllers the
// program does not have yet (the uploads controller, the Ask dock), behind the interfaces the
// window uses. Each records the commands it gets and lets a test move it to any state.

#include "Contracts/AskDock.h"
#include "Contracts/PendingUploads.h"
#include "Contracts/Recorder.h"

#include <QPair>
#include <QStringList>

class TestRecorder : public Recorder {
    Q_OBJECT
public:
    using Recorder::Recorder;
    Phase phase() const override { return m_phase; }
    bool isPaused() const override { return m_paused; }
    QString attachedMeetingTitle() const override { return m_attachedMeetingTitle; }
    int elapsedSeconds() const override { return m_elapsedSeconds; }
    double uploadedBytes() const override { return 0; }
    double recordedBytes() const override { return 0; }
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;
    void discard() override;
    // Queues the note (blank texts and an idle recorder queue nothing), as the recorder does;
    // `confirmNote` lets the service take one; the others stay waiting, as unsent notes do.
    QString addNote(const QString &text) override;

    void setPhase(Phase phase);
    void setPaused(bool paused);
    void setTitles(const QString &title, const QString &attachedMeetingTitle);
    void confirmNote(const QString &id);
    // id → text of the notes not taken yet, in the order they were added.
    QList<QPair<QString, QString>> pendingNotes;
    void setElapsedSeconds(int seconds);
    QStringList calls;

private:
    Phase m_phase = Phase::Idle;
    bool m_paused = false;
    QString m_attachedMeetingTitle;
    int m_elapsedSeconds = 0;
    int m_noteCount = 0;
};

class TestUploads : public PendingUploads {
    Q_OBJECT
public:
    using PendingUploads::PendingUploads;
    int count() const override { return m_count; }
    QString retryingId() const override { return m_retryingId; }
    void refresh() override { ++refreshCount; }
    void set(int count, const QString &retryingId);
    int refreshCount = 0;

private:
    int m_count = 0;
    QString m_retryingId;
};

class TestAskDock : public AskDock {
    Q_OBJECT
public:
    using AskDock::AskDock;
    bool isOpen() const override { return m_open; }
    void setOpen(bool open) override;
    double width() const override { return 380; }
    void setPageMeeting(const AskPageMeeting &meeting) override { pageMeeting = meeting; }
    QString pageMeetingId() const override { return pageMeeting.uriId; }
    // A time link of the meeting `meetingId`, as the dock follows it: true when a page played it.
    bool seekPage(const QString &meetingId, double seconds) const
    {
        return seekOnPage(meetingId, seconds);
    }
    // The meeting the page last reported.
    AskPageMeeting pageMeeting;

private:
    bool m_open = false;
};
