#pragma once

// The meeting details side panel's model: one meeting, or one calendar event and the meeting made
// for it. It loads the meeting and the workspace's members, holds the settings draft and saves it
// as the smallest edit, stops, restores and confirms recording (asking for the scope of a
// recurring series), and keeps the series visibility of an event that has no meeting yet.
//
// Every change that succeeds calls the target's `onChanged`, so the screen that opened the panel
// refreshes. A stop, restore, confirmation or save that was sent finishes and calls `onChanged`
// even after the panel closed. Failures show as `error`; a refused session is signed out by the
// client. The view asks the program, through the signals, to close the panel, open a meeting or
// put the canonical meeting in place of a merged one.

#include "Contracts/MeetingPanelTarget.h"
#include "Contracts/Recorder.h"
#include "Features/MeetingPanel/PanelPeopleModel.h"
#include "MivraMeetingSettings/MeetingSettings.h"
#include "Models/ScreenModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "API/Models/CalendarEvent.h"
#include "API/Models/ReviewDetail.h"

// One action row of the details tab: shown or not, its texts and its control's state.
struct PanelActionRow {
    Q_GADGET
    QML_VALUE_TYPE(panelActionRow)
    Q_PROPERTY(bool shown MEMBER shown CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)
    Q_PROPERTY(bool switchOn MEMBER switchOn CONSTANT)
    Q_PROPERTY(bool enabled MEMBER enabled CONSTANT)
public:
    bool shown = false;
    QString title;
    QString caption;
    bool switchOn = false;
    bool enabled = false;
};

class MeetingDetailsPanelModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The `MeetingPanelTarget` the panel was opened for; set once, before `start()`.
    Q_PROPERTY(QVariant target READ target WRITE setTarget NOTIFY changed)
    Q_PROPERTY(Recorder *recorder MEMBER m_recorder NOTIFY changed)
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(ShownItem shown READ shown NOTIFY changed)

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool restoring READ restoring NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    // Saving or stopping: the fields, Close and the close control wait.
    Q_PROPERTY(bool editLocked READ editLocked NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

    // Header.
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString headerMeta READ headerMeta NOTIFY changed)
    // The meeting's status as the service writes it (the badge's colours follow it); for an event
    // the status of its meeting, empty when it has none (the badge then says whether it records).
    Q_PROPERTY(QString reviewStatus READ reviewStatus NOTIFY changed)
    Q_PROPERTY(QString eventBadgeText READ eventBadgeText NOTIFY changed)
    Q_PROPERTY(bool eventRecordingOn READ eventRecordingOn NOTIFY changed)
    Q_PROPERTY(bool isRecurring READ isRecurringMeeting NOTIFY changed)

    // Details tab.
    Q_PROPERTY(QString overviewText READ overviewText NOTIFY changed)
    Q_PROPERTY(QString firstColumnTitle READ firstColumnTitle NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *firstColumn READ firstColumn CONSTANT)
    Q_PROPERTY(QString secondColumnTitle READ secondColumnTitle NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *secondColumn READ secondColumn CONSTANT)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // The call link's button: shown with a link; `linkUrl` is empty when it may not be opened.
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY changed)
    Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY changed)
    Q_PROPERTY(QString linkUrl READ linkUrl NOTIFY changed)
    Q_PROPERTY(PanelActionRow notesRow READ notesRow NOTIFY changed)
    Q_PROPERTY(PanelActionRow recordRow READ recordRow NOTIFY changed)
    Q_PROPERTY(PanelActionRow recordLocallyRow READ recordLocallyRow NOTIFY changed)

    // Settings tab: the draft.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString recordingMode READ recordingMode WRITE setRecordingMode NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY changed)
    Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY changed)
    Q_PROPERTY(bool applyToSeries READ applyToSeries WRITE setApplyToSeries NOTIFY changed)
    // [{value, label}] of each menu, and the closed menus' texts.
    Q_PROPERTY(QVariantList recordingOptions READ recordingOptions NOTIFY changed)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY changed)
    Q_PROPERTY(QVariantList styleOptions READ styleOptions CONSTANT)
    Q_PROPERTY(QVariantList visibilityOptions READ visibilityOptions CONSTANT)
    Q_PROPERTY(QString recordingLabel READ recordingLabel NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(QString styleLabel READ styleLabel NOTIFY changed)
    Q_PROPERTY(QString visibilityLabel READ visibilityLabel NOTIFY changed)
    Q_PROPERTY(bool isScheduled READ isScheduled NOTIFY changed)
    Q_PROPERTY(bool canChangeStyle READ canChangeStyle NOTIFY changed)
    Q_PROPERTY(bool canManagePrivacy READ canManagePrivacy NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *participants READ participants CONSTANT)
    Q_PROPERTY(PanelPeopleModel *viewers READ viewers CONSTANT)
    Q_PROPERTY(QVariantList selectableMembers READ selectableMembers NOTIFY changed)
    // Why the recording cannot be linked to another meeting; empty when it can.
    Q_PROPERTY(QString linkBlockedReason READ linkBlockedReason NOTIFY changed)
    Q_PROPERTY(bool showSeriesCheckbox READ showSeriesCheckbox NOTIFY changed)
    Q_PROPERTY(bool showSave READ showSave NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

    // Settings tab of an event without a meeting.
    Q_PROPERTY(QString eventTitle READ eventTitle NOTIFY changed)
    Q_PROPERTY(QString teamRecordingLabel READ teamRecordingLabel NOTIFY changed)
    Q_PROPERTY(QString teamLanguageText READ teamLanguageText NOTIFY changed)
    Q_PROPERTY(bool eventSwitchEnabled READ eventSwitchEnabled NOTIFY changed)
    Q_PROPERTY(bool eventHasSeries READ eventHasSeries NOTIFY changed)
    Q_PROPERTY(QString eventVisibility READ eventVisibility NOTIFY changed)
    Q_PROPERTY(QString eventVisibilityLabel READ eventVisibilityLabel NOTIFY changed)
    Q_PROPERTY(bool eventVisibilityLoaded READ eventVisibilityLoaded NOTIFY changed)
    // The series visibility could not be read: the field says so and offers a retry.
    Q_PROPERTY(bool eventVisibilityFailed READ eventVisibilityFailed NOTIFY changed)
    Q_PROPERTY(bool savingEventVisibility READ savingEventVisibility NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *eventViewers READ eventViewers CONSTANT)
    Q_PROPERTY(QVariantList eventSelectableMembers READ eventSelectableMembers NOTIFY changed)

    // The questions the panel asks.
    Q_PROPERTY(bool showStopScopeDialog MEMBER m_showStopScope NOTIFY changed)
    Q_PROPERTY(bool showRecordScopeDialog MEMBER m_showRecordScope NOTIFY changed)
    Q_PROPERTY(bool showLinkRecording MEMBER m_showLinkRecording NOTIFY changed)
public:
    enum class Tab { Details, Settings };
    Q_ENUM(Tab)
    // What the panel shows: a loaded meeting, an event without one, or nothing.
    enum class ShownItem { Nothing, Meeting, Event };
    Q_ENUM(ShownItem)

    explicit MeetingDetailsPanelModel(QObject *parent = nullptr);

    QVariant target() const { return QVariant::fromValue(m_target); }
    void setTarget(const QVariant &target);
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    ShownItem shown() const;
    // The pause before the first load, so the drawer slides in first (tests shorten it).
    void setOpeningDelay(int msecs) { m_openingDelay = msecs; }
    // The clock of the restore and "past event" rules (tests fix it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    bool cancelling() const { return m_cancelling; }
    bool confirming() const { return m_confirming; }
    bool restoring() const { return m_restoring; }
    bool isBusy() const
    {
        return m_loading || m_saving || m_cancelling || m_confirming || m_restoring;
    }
    bool editLocked() const { return m_saving || m_cancelling; }
    QString error() const { return m_error; }

    QString headerTitle() const;
    QString headerMeta() const;
    QString reviewStatus() const;
    QString eventBadgeText() const;
    bool eventRecordingOn() const;
    bool isRecurringMeeting() const;

    QString overviewText() const;
    QString firstColumnTitle() const { return m_columnTitles.value(0); }
    QString secondColumnTitle() const { return m_columnTitles.value(1); }
    PanelPeopleModel *firstColumn() { return &m_firstColumn; }
    PanelPeopleModel *secondColumn() { return &m_secondColumn; }
    QString dateText() const;
    bool hasLink() const { return callLink().has_value(); }
    QString linkLabel() const;
    QString linkUrl() const;
    PanelActionRow notesRow() const;
    PanelActionRow recordRow() const;
    PanelActionRow recordLocallyRow() const;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString recordingMode() const { return rawValue(m_recordingMode); }
    void setRecordingMode(const QString &raw);
    QString language() const { return m_language; }
    void setLanguage(const QString &code);
    QString style() const { return m_style; }
    void setStyle(const QString &style);
    QString visibility() const { return rawValue(m_visibility); }
    void setVisibility(const QString &raw);
    bool applyToSeries() const { return m_applyToSeries; }
    void setApplyToSeries(bool on);
    QVariantList recordingOptions() const;
    QVariantList languageOptions() const;
    QVariantList styleOptions() const;
    QVariantList visibilityOptions() const;
    QString recordingLabel() const;
    QString languageLabel() const;
    QString styleLabel() const;
    QString visibilityLabel() const;
    bool isScheduled() const;
    bool canChangeStyle() const;
    bool canManagePrivacy() const;
    PanelPeopleModel *participants() { return &m_participants; }
    PanelPeopleModel *viewers() { return &m_viewers; }
    QVariantList selectableMembers() const;
    QString linkBlockedReason() const;
    bool showSeriesCheckbox() const;
    bool showSave() const;
    bool canSave() const;
    QStringList viewerIds() const { return m_viewerIds; }

    QString eventTitle() const;
    QString teamRecordingLabel() const;
    QString teamLanguageText() const;
    bool eventSwitchEnabled() const;
    bool eventHasSeries() const;
    QString eventVisibility() const { return rawValue(m_eventVisibility); }
    QString eventVisibilityLabel() const;
    bool eventVisibilityLoaded() const { return m_eventVisibilityLoaded; }
    bool eventVisibilityFailed() const { return m_eventVisibilityFailed; }
    bool savingEventVisibility() const { return m_savingEventVisibility; }
    PanelPeopleModel *eventViewers() { return &m_eventViewers; }
    QVariantList eventSelectableMembers() const;
    QStringList eventViewerIds() const { return m_eventViewerIds; }

    const std::optional<ReviewDetail> &detail() const { return m_detail; }
    std::optional<QString> resolvedUriId() const { return m_resolvedUriId; }
    QList<TeamMemberUser> members() const { return m_members; }

    // When the panel shows: a meeting waits the opening pause (showing the spinner), then loads.
    Q_INVOKABLE void start();
    // The record switch of a meeting: stops a recording one (asking for the scope of a recurring
    // one) or turns a stopped one back on.
    Q_INVOKABLE void pressRecordSwitch();
    // The record switch of an event without a meeting (the scope first for a recurring event).
    Q_INVOKABLE void pressEventRecordSwitch();
    // A scope question's answer: 0 this meeting, 1 this and future meetings.
    Q_INVOKABLE void chooseStopScope(int scope);
    Q_INVOKABLE void chooseRecordScope(int scope);
    Q_INVOKABLE void save();
    Q_INVOKABLE void restoreMeeting();
    Q_INVOKABLE void addViewer(const QString &id);
    Q_INVOKABLE void removeViewer(const QString &id);
    // The series visibility: each change is sent at once and rolled back when refused.
    Q_INVOKABLE void chooseEventVisibility(const QString &raw);
    // Reads the series visibility again after a failed read.
    Q_INVOKABLE void retryEventVisibility();
    Q_INVOKABLE void addEventViewer(const QString &id);
    Q_INVOKABLE void removeEventViewer(const QString &id);
    // "Open": the panel closes and the meeting page opens.
    Q_INVOKABLE void openMeetingPage();
    // "Start": the recorder gets the title, link and roster, the panel closes, recording starts.
    Q_INVOKABLE void recordLocally();
    // The link dialog linked this meeting's recording to `canonicalUriId`.
    Q_INVOKABLE void linkedTo(const QString &canonicalUriId);
    Q_INVOKABLE QString memberName(const QString &id) const;

    // With no scope nothing about the series is sent.
    void cancelMeeting(std::optional<MeetingRecurrenceScope> scope);
    void confirmRecord(std::optional<MeetingRecurrenceScope> scope);
    QCoro::Task<void> load();

Q_SIGNALS:
    void changed();
    void closeRequested();
    void openMeetingRequested(const QString &uriId);
    // The meeting was merged into `uriId`: the program shows that one instead.
    void replaceMeetingRequested(const QString &uriId);
    // The recorder was set up: the program starts it and shows the recorder.
    void startRecordingRequested();

protected:
    void reload() override;
    void clearData() override;

private:
    QCoro::Task<void> opening(int delay);
    QCoro::Task<void> loadEventVisibility(QString teamId, Token token);
    QCoro::Task<void> fetchMembers(QString teamId, Token token);
    QCoro::Task<void> stopTask(QString teamId, QString uriId, std::optional<bool> series,
                               std::function<void()> onChanged);
    QCoro::Task<void> restoreTask(QString teamId, QString uriId, std::function<void()> onChanged);
    QCoro::Task<void> confirmTask(QString eventId, QString teamId, std::optional<bool> series,
                                  std::function<void()> onChanged);
    QCoro::Task<void> saveTask(QString teamId, QString uriId, ReviewEditPayload payload,
                               std::function<void()> onChanged);
    QCoro::Task<void> saveEventVisibilityTask(QString eventId, QString teamId,
                                              MeetingVisibility visibility, QStringList viewerIds,
                                              MeetingVisibility previous, QStringList previousIds,
                                              std::function<void()> onChanged);
    void saveEventVisibility(MeetingVisibility visibility, const QStringList &viewerIds);
    void handle(const std::exception_ptr &failure);
    std::optional<CalendarEvent> event() const;
    std::optional<QString> callLink() const;
    bool teamRecordVideo() const;
    std::optional<QString> teamLanguage() const;
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTimeUtc(); }
    void fillDraft(const ReviewDetail &detail);
    void updateLists();

    MeetingPanelTarget m_target;
    QPointer<Recorder> m_recorder;
    std::optional<QString> m_resolvedUriId;
    Tab m_tab = Tab::Details;
    bool m_started = false;
    int m_openingDelay = 280;
    std::function<QDateTime()> m_now;

    std::optional<ReviewDetail> m_detail;
    QString m_title;
    MeetingRecordingMode m_recordingMode = MeetingRecordingMode::teamDefault;
    QString m_language = QStringLiteral("team-default");
    QString m_style = QStringLiteral("general");
    bool m_applyToSeries = false;
    MeetingVisibility m_visibility = MeetingVisibility::team;
    QStringList m_viewerIds;
    QList<TeamMemberUser> m_members;

    bool m_loading = false;
    bool m_saving = false;
    bool m_cancelling = false;
    bool m_confirming = false;
    bool m_restoring = false;
    QString m_error;
    bool m_showStopScope = false;
    bool m_showRecordScope = false;
    bool m_showLinkRecording = false;

    MeetingVisibility m_eventVisibility = MeetingVisibility::team;
    QStringList m_eventViewerIds;
    bool m_eventVisibilityLoaded = false;
    bool m_eventVisibilityFailed = false;
    bool m_savingEventVisibility = false;

    QStringList m_columnTitles;
    PanelPeopleModel m_firstColumn;
    PanelPeopleModel m_secondColumn;
    PanelPeopleModel m_participants;
    PanelPeopleModel m_viewers;
    PanelPeopleModel m_eventViewers;
};
