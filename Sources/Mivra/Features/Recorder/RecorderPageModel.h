#pragma once

// The recorder page: what it shows for the recorder's phase (the waiting state while a recording
// starts, the live screen while it runs and is saved, then the result card with the last
// transcript), the result card's actions, and the hand-over to the meeting page once a recording
// was saved as a meeting. The page keeps no state of its own beyond what the recorder publishes;
// the live feeds are the recorder's (`RecordingController::liveFeeds`). Main thread only.

#include "Contracts/LiveSnapshots.h"
#include "Contracts/Navigator.h"
#include "Contracts/Recorder.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"
#include "UI/LiveViews/TranscriptGroupsModel.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class RecorderPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The program's recording engine (`App.recording`); none (or a recorder that is not the
    // engine) leaves the page waiting.
    Q_PROPERTY(Recorder *recorder READ recorder WRITE setRecorder NOTIFY recorderChanged)
    Q_PROPERTY(Navigator *navigator MEMBER m_navigator NOTIFY linksChanged)
    Q_PROPERTY(LiveSnapshots *snapshots MEMBER m_snapshots NOTIFY linksChanged)
    Q_PROPERTY(RecorderLiveFeeds *feeds READ feeds NOTIFY recorderChanged)
    Q_PROPERTY(TranscriptGroupsModel *transcript READ transcript CONSTANT)
    Q_PROPERTY(Content content READ content NOTIFY stateChanged)
    Q_PROPERTY(Result result READ result NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY stateChanged)
    Q_PROPERTY(bool offersPrivacySettings READ offersPrivacySettings NOTIFY stateChanged)
    Q_PROPERTY(bool offersOpenOnWeb READ offersOpenOnWeb NOTIFY stateChanged)
    // The recorder's phase (`Recorder.Recording`); idle without a recorder.
    Q_PROPERTY(Recorder::Phase phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
public:
    enum class Content { Waiting, Live, Result };
    Q_ENUM(Content)
    enum class Result { None, Saved, Failed };
    Q_ENUM(Result)

    explicit RecorderPageModel(QObject *parent = nullptr);

    RecordingController *recorder() const { return m_recorder; }
    void setRecorder(Recorder *recorder);
    RecorderLiveFeeds *feeds() const { return m_feeds; }
    TranscriptGroupsModel *transcript() const { return m_transcript; }

    Content content() const;
    Result result() const;
    QString failureMessage() const;
    QString meetingId() const;
    bool offersPrivacySettings() const;
    bool offersOpenOnWeb() const { return result() == Result::Saved && !meetingId().isEmpty(); }
    Recorder::Phase phase() const;
    bool isPaused() const;
    QString title() const;
    QString clockText() const;

    // The meeting on the web dashboard; empty when there is no meeting or no usable address.
    QUrl webMeetingUrl() const;
    // How outside addresses are opened (the browser by default; tests watch).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    Q_INVOKABLE void openOnWeb();
    Q_INVOKABLE void openPrivacySettings();
    // Back to the empty recorder ("New recording", "Dismiss").
    Q_INVOKABLE void reset();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();

Q_SIGNALS:
    void recorderChanged();
    void linksChanged();
    void stateChanged();
    void clockChanged();

private:
    void attach();
    void phaseChanged();

    QPointer<RecordingController> m_recorder;
    QPointer<Navigator> m_navigator;
    QPointer<LiveSnapshots> m_snapshots;
    QPointer<RecorderLiveFeeds> m_feeds;
    TranscriptGroupsModel *m_transcript;
    std::function<bool(const QUrl &)> m_openUrl;
};
