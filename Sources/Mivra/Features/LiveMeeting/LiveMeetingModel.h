#pragma once

// The live meeting screen: what the recorder page shows while the program's own recording runs
// and is saved. It reads the recorder (phase, pause, mute, inputs, clock, meter, transfer) and
// its live feeds (transcript, summary, speaker statistics), and keeps the screen's own state:
// the meeting's notes document in the chosen scope, the summary style, the split, the insights
// sidebar's folds, the tab and the input device list. The header and the folds are parts of
// their own (`LiveHeaderModel`, `LiveInsightFolds`).
//
// Lifecycle: while `shown`, the control bar's meter runs, and once the recording's meeting exists
// its notes load and follow live changes. A load that a newer meeting or a removal overtook never
// starts following. On removal live updates stop and unsaved notes go to the program's notes
// keeper, which saves them for at most 65 s (or, without a keeper, one bounded flush). Main
// thread only.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Contracts/CallAssistant.h"
#include "Contracts/Recorder.h"
#include "Features/LiveMeeting/LiveHeaderModel.h"
#include "Features/LiveMeeting/LiveInsightFolds.h"
#include "Features/LiveMeeting/LiveMeetingRows.h"
#include "Features/LiveMeeting/LiveStylePicker.h"
#include "Live/MeetingAssistantModel.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "Models/RowList.h"
#include "Preferences/UserDefaults.h"
#include "UI/LiveViews/TranscriptGroupsModel.h"
#include "UI/NotesEditor/NotesScopeModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class RecordingController;

class LiveMeetingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Recorder *recorder READ recorder WRITE setRecorder NOTIFY recorderChanged)
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY servicesChanged)
    Q_PROPERTY(AuthManager *auth READ auth WRITE setAuth NOTIFY servicesChanged)
    Q_PROPERTY(
        NotesSaveKeeper *notesKeeper READ notesKeeper WRITE setNotesKeeper NOTIFY servicesChanged)
    // The screen is on show (the view sets it when it comes and clears it when it goes).
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

    Q_PROPERTY(PrepNotesModel *prep READ prep CONSTANT)
    Q_PROPERTY(NotesScopeModel *notesScope READ notesScope CONSTANT)
    Q_PROPERTY(LiveStylePicker *stylePicker READ stylePicker CONSTANT)
    Q_PROPERTY(TranscriptGroupsModel *transcript READ transcript CONSTANT)
    // The header (title, author, how it was joined, the summary's status chip) and the insights
    // sidebar's folds.
    Q_PROPERTY(LiveHeaderModel *header READ header CONSTANT)
    Q_PROPERTY(LiveInsightFolds *folds READ folds CONSTANT)
    // The owner of the call's assistant (the program's), and its model while it runs for this
    // screen's recording (null otherwise: the assistant is not running).
    Q_PROPERTY(CallAssistant *callAssistant READ callAssistant WRITE setCallAssistant NOTIFY
                   servicesChanged)
    Q_PROPERTY(MeetingAssistantModel *assistant READ assistant NOTIFY assistantChanged)

    // The recorder's state.
    Q_PROPERTY(bool running READ running NOTIFY recorderStateChanged)
    // The recording stopped and is being saved (finished, uploaded).
    Q_PROPERTY(bool saving READ saving NOTIFY recorderStateChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY recorderStateChanged)
    Q_PROPERTY(bool micMuted READ micMuted NOTIFY recorderStateChanged)
    Q_PROPERTY(bool captureMic READ captureMic NOTIFY recorderStateChanged)
    Q_PROPERTY(bool hasMeeting READ hasMeeting NOTIFY recorderStateChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(double meterLevel READ meterLevel NOTIFY meterChanged)
    Q_PROPERTY(bool synced READ synced NOTIFY transferChanged)

    // The summary tab and the insights. Each part signals only when what it shows changed: the
    // views rebuild their rows on a signal, and a rebuilt row loses the text selected in it.
    Q_PROPERTY(bool hasSummaryContent READ hasSummaryContent NOTIFY summaryChanged)
    // The summary's overview lines.
    Q_PROPERTY(QList<QString> summaryOverview READ summaryOverview NOTIFY summaryChanged)
    // The questions and the topics (`LiveMeetingRows.h`).
    // The action bullets of the summary its box lists, and how many more it has.
    Q_PROPERTY(QVariantList summaryActions READ summaryActions NOTIFY summaryChanged)
    Q_PROPERTY(int unlistedSummaryActions READ unlistedSummaryActions NOTIFY summaryChanged)
    // The summary's sections, a stretch at a time as the view comes near them.
    Q_PROPERTY(TypedListModel *summarySections READ summarySections CONSTANT)
    Q_PROPERTY(TypedListModel *questions READ questions CONSTANT)
    Q_PROPERTY(TypedListModel *topics READ topics CONSTANT)
    Q_PROPERTY(bool hasSpeakerAnalytics READ hasSpeakerAnalytics NOTIFY speakersChanged)
    // The statistics cards (LiveSpeakerStatsModel's, of the first `speakerCardsListed`, a speaker
    // listed twice once), how many speakers the statistics have (each once) and how many of them
    // have no card; the names heard.
    Q_PROPERTY(TypedListModel *speakerCards READ speakerCards CONSTANT)
    Q_PROPERTY(int speakerCount READ speakerCount NOTIFY speakersChanged)
    Q_PROPERTY(int unlistedSpeakers READ unlistedSpeakers NOTIFY speakersChanged)
    Q_PROPERTY(TypedListModel *heardSpeakers READ heardSpeakers CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)

    // The screen's own choices.
    Q_PROPERTY(int mainTab READ mainTab WRITE setMainTab NOTIFY mainTabChanged)
    Q_PROPERTY(double leftFraction READ leftFraction NOTIFY leftFractionChanged)

    // The microphone picker's inputs and whether "System default" is chosen.
    Q_PROPERTY(TypedListModel *devices READ devices CONSTANT)
    Q_PROPERTY(bool systemDefaultSelected READ systemDefaultSelected NOTIFY devicesChanged)

public:
    explicit LiveMeetingModel(QObject *parent = nullptr);
    ~LiveMeetingModel() override;

    Recorder *recorder() const;
    void setRecorder(Recorder *recorder);
    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);
    AuthManager *auth() const { return m_auth; }
    void setAuth(AuthManager *auth);
    NotesSaveKeeper *notesKeeper() const { return m_keeper; }
    void setNotesKeeper(NotesSaveKeeper *keeper);
    CallAssistant *callAssistant() const { return m_callAssistant; }
    void setCallAssistant(CallAssistant *assistant);
    // Where the folds and the notes scope are stored (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults);
    // How the input devices are listed (the sound server's by default).
    using DeviceLister = std::function<QCoro::Task<QList<QPair<QString, QString>>>()>;
    void setDeviceLister(DeviceLister lister) { m_listDevices = std::move(lister); }

    bool shown() const { return m_shown; }
    void setShown(bool shown);

    PrepNotesModel *prep() const { return m_prep; }
    NotesScopeModel *notesScope() const { return m_scope; }
    LiveStylePicker *stylePicker() const { return m_style; }
    TranscriptGroupsModel *transcript() const { return m_transcript; }
    LiveHeaderModel *header() const { return m_header; }
    LiveInsightFolds *folds() const { return m_folds; }
    MeetingAssistantModel *assistant() const;

    bool running() const;
    bool saving() const;
    bool isPaused() const;
    bool micMuted() const;
    bool captureMic() const;
    QString reviewUriId() const;
    bool hasMeeting() const { return !reviewUriId().isEmpty(); }
    QString clockText() const;
    double meterLevel() const;
    bool synced() const;

    bool hasSummaryContent() const { return m_shownSummary.hasContent; }
    QStringList summaryOverview() const
    {
        return m_shownSummary.content.value(QStringLiteral("overview")).toStringList();
    }
    RowList<LiveSummarySectionRow> *summarySections() const { return m_sections; }
    // The section at `position` as the kit's section view reads it ({heading, timeRange,
    // bullets}); `revision` is the row's, for the view to read it again when it moves.
    Q_INVOKABLE QVariantMap summarySection(int position, int revision) const;
    QVariantList summaryActions() const { return m_shownSummary.actions; }
    int unlistedSummaryActions() const { return m_shownSummary.unlistedActions; }
    RowList<LiveQuestionRow> *questions() const { return m_questions; }
    RowList<LiveTopicRow> *topics() const { return m_topics; }
    bool hasSpeakerAnalytics() const { return m_shownSpeakers.analytics; }
    RowList<LiveSpeakerCardRow> *speakerCards() const { return m_cards; }
    int speakerCount() const { return m_shownSpeakers.count; }
    int unlistedSpeakers() const { return m_shownSpeakers.count - m_shownSpeakers.listed; }
    RowList<HeardSpeakerRow> *heardSpeakers() const { return m_heard; }
    int lineCount() const { return m_shownSpeakers.lines; }

    int mainTab() const { return m_mainTab; }
    void setMainTab(int tab);
    double leftFraction() const { return m_leftFraction; }

    RowList<InputDeviceRow> *devices() const { return m_deviceRows; }
    bool systemDefaultSelected() const;

    // The split: the main column's width in an area this wide, and a divider drag.
    Q_INVOKABLE double mainPaneWidth(double areaWidth) const;
    Q_INVOKABLE void dragDivider(double areaX, double areaWidth, double pointerX);

    // The control bar.
    Q_INVOKABLE void refreshDevices();
    // Empty: the system's default input.
    Q_INVOKABLE void selectInputDevice(const QString &deviceId);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void recorderChanged();
    void servicesChanged();
    void shownChanged();
    void recorderStateChanged();
    void clockChanged();
    void meterChanged();
    void transferChanged();
    void summaryChanged();
    void questionsChanged();
    void topicsChanged();
    void speakersChanged();
    void heardSpeakersChanged();
    void lineCountChanged();
    void mainTabChanged();
    void leftFractionChanged();
    void devicesChanged();
    // The notes of the meeting loaded (or failed to) and, unless overtaken, started following.
    void notesFollowed();
    void assistantChanged();

private:
    void attach();
    void detach();
    void meetingChanged();
    void followAssistant();
    // Read the recorder's feeds again and signal only the parts that changed.
    void refreshSummary();
    void refreshSpeakers();
    QCoro::Task<> loadNotes(quint64 generation, QString reviewUriId);
    void leave();
    QCoro::Task<> listDevices(quint64 generation);
    UserDefaults &defaults() const;

    QPointer<RecordingController> m_recorder;
    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<NotesSaveKeeper> m_keeper;
    QPointer<UserDefaults> m_defaults;
    QPointer<PrepNotesModel> m_prep;
    NotesScopeModel *m_scope;
    LiveStylePicker *m_style;
    TranscriptGroupsModel *m_transcript;
    LiveHeaderModel *m_header;
    LiveInsightFolds *m_folds;
    QPointer<CallAssistant> m_callAssistant;
    QPointer<MeetingAssistantModel> m_assistant; // as shown
    QList<QMetaObject::Connection> m_connections;
    DeviceLister m_listDevices;

    struct ShownSummary {
        bool hasContent = false;
        QVariantMap content;
        QVariantList actions;
        int unlistedActions = 0;
        QList<LiveQuestionRow> questions;
        QList<LiveTopicRow> topics;
    };
    struct ShownSpeakers {
        bool analytics = false;
        int listed = 0; // cards
        int count = 0;
        QList<HeardSpeakerRow> heard;
        int lines = 0;
    };
    void showDevices();
    RowList<LiveSummarySectionRow> *m_sections;
    QVariantList m_sectionMaps; // the summary's sections, by place
    QList<int> m_sectionRevisions;
    int m_sectionRevision = 0;
    RowList<LiveQuestionRow> *m_questions;
    RowList<LiveTopicRow> *m_topics;
    RowList<LiveSpeakerCardRow> *m_cards;
    RowList<HeardSpeakerRow> *m_heard;
    RowList<InputDeviceRow> *m_deviceRows;
    ShownSummary m_shownSummary;
    ShownSpeakers m_shownSpeakers;

    bool m_shown = false;
    bool m_left = false;
    QString m_meeting; // the meeting whose notes are loaded or loading
    quint64 m_loadGeneration = 0;
    int m_mainTab;
    double m_leftFraction;
    QList<QPair<QString, QString>> m_devices;
    quint64 m_deviceGeneration = 0;
};
