#pragma once

// The meeting details side panel's model: one meeting, or one calendar event and the meeting made
// for it. It loads the meeting and the workspace's members, saves the settings draft as the
// smallest edit, stops, restores and confirms recording (asking for the scope of a recurring
// series). Its parts own the rest: `summary` (the header and the Details tab), `draft` (the
// Settings tab of a meeting) and `eventSettings` (an event without a meeting, with the visibility
// of its series).
//
// Every change that succeeds calls the target's `onChanged`, so the screen that opened the panel
// refreshes. A stop, restore, confirmation or save that was sent finishes and calls `onChanged`
// even after the panel closed. Failures show as `error`; a refused session is signed out by the
// client. The view asks the program, through the signals, to close the panel, open a meeting or
// put the canonical meeting in place of a merged one.

#include "Contracts/MeetingPanelTarget.h"
#include "Contracts/Recorder.h"
#include "Features/MeetingPanel/PanelDraftModel.h"
#include "Features/MeetingPanel/PanelEventSettingsModel.h"
#include "Features/MeetingPanel/PanelSummaryModel.h"
#include "Features/MeetingPanel/PanelTypes.h"
#include "MivraMeetingSettings/MeetingSettings.h"
#include "Models/ScreenModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class MeetingDetailsPanelModel : public ScreenModel, private MeetingPanelSubject {
    Q_OBJECT
    QML_ELEMENT
    // What the panel was opened for; set once, before `start()`.
    Q_PROPERTY(MeetingPanelTarget target READ target WRITE setTarget NOTIFY changed)
    Q_PROPERTY(Recorder *recorder MEMBER m_recorder NOTIFY changed)
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(ShownItem shown READ shown NOTIFY changed)
    // Nothing to show and no failure that says why.
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool restoring READ restoring NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    // Saving or stopping: the fields, Close and the close control wait.
    Q_PROPERTY(bool editLocked READ editLocked NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

    Q_PROPERTY(PanelSummaryModel *summary READ summary CONSTANT)
    Q_PROPERTY(PanelDraftModel *draft READ draft CONSTANT)
    Q_PROPERTY(PanelEventSettingsModel *eventSettings READ eventSettings CONSTANT)

    // The footer: the series checkbox (Settings tab of a recurring meeting) and Save.
    Q_PROPERTY(bool showSeriesCheckbox READ showSeriesCheckbox NOTIFY changed)
    Q_PROPERTY(bool showSave READ showSave NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

    // The questions the panel asks.
    Q_PROPERTY(bool showStopScopeDialog MEMBER m_showStopScope NOTIFY changed)
    Q_PROPERTY(bool showRecordScopeDialog MEMBER m_showRecordScope NOTIFY changed)
public:
    enum class Tab { Details, Settings };
    Q_ENUM(Tab)
    // What the panel shows: a loaded meeting, an event without one, or nothing.
    enum class ShownItem { Nothing, Meeting, Event };
    Q_ENUM(ShownItem)

    explicit MeetingDetailsPanelModel(QObject *parent = nullptr);

    MeetingPanelTarget target() const { return m_target; }
    void setTarget(const MeetingPanelTarget &target);
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    ShownItem shown() const;
    bool unavailable() const { return shown() == ShownItem::Nothing && m_error.isEmpty(); }
    // The pause before the first load, so the drawer slides in first (tests shorten it).
    void setOpeningDelay(int msecs) { m_openingDelay = msecs; }
    // The clock of the restore and "past event" rules (tests fix it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    bool cancelling() const { return m_cancelling; }
    bool confirming() const { return m_confirming; }
    bool restoring() const { return m_restoring; }
    bool isBusy() const override
    {
        return m_loading || m_saving || m_cancelling || m_confirming || m_restoring;
    }
    bool editLocked() const override { return m_saving || m_cancelling; }
    QString error() const { return m_error; }

    PanelSummaryModel *summary() { return &m_summary; }
    PanelDraftModel *draft() { return &m_draft; }
    PanelEventSettingsModel *eventSettings() { return &m_eventSettings; }

    bool showSeriesCheckbox() const;
    bool showSave() const;
    bool canSave() const;

    const std::optional<ReviewDetail> &detail() const override { return m_detail; }
    std::optional<QString> resolvedUriId() const { return m_resolvedUriId; }
    QList<TeamMemberUser> members() const { return m_members; }
    Q_INVOKABLE QString memberName(const QString &id) const override;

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
    // "Open": the panel closes and the meeting page opens.
    Q_INVOKABLE void openMeetingPage();
    // "Start": the recorder gets the title, link and roster, the panel closes, recording starts.
    // A recording under way is left as it is and only brought on screen.
    Q_INVOKABLE void recordLocally();
    // The link dialog linked this meeting's recording to `canonicalUriId`.
    Q_INVOKABLE void linkedTo(const QString &canonicalUriId);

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
    // MeetingPanelSubject
    std::optional<CalendarEvent> event() const override;
    QStringList memberIds() const override;
    bool teamRecordVideo() const override;
    std::optional<QString> teamLanguage() const override;
    QDateTime now() const override { return m_now ? m_now() : QDateTime::currentDateTimeUtc(); }
    APIClient *client() const override { return api(); }
    QString workspaceId() const override { return activeTeamId(); }
    std::function<void()> changeListener() const override { return m_target.onChanged; }

    QCoro::Task<void> opening(int delay);
    QCoro::Task<void> fetchMembers(QString teamId, Token token);
    QCoro::Task<void> stopTask(QString teamId, QString uriId, std::optional<bool> series,
                               std::function<void()> onChanged);
    QCoro::Task<void> restoreTask(QString teamId, QString uriId, std::function<void()> onChanged);
    QCoro::Task<void> confirmTask(QString eventId, QString teamId, std::optional<bool> series,
                                  std::function<void()> onChanged);
    QCoro::Task<void> saveTask(QString teamId, QString uriId, ReviewEditPayload payload,
                               std::function<void()> onChanged);
    void handle(const std::exception_ptr &failure);
    void updateLists();

    MeetingPanelTarget m_target;
    QPointer<Recorder> m_recorder;
    std::optional<QString> m_resolvedUriId;
    Tab m_tab = Tab::Details;
    bool m_started = false;
    int m_openingDelay = 280;
    std::function<QDateTime()> m_now;

    std::optional<ReviewDetail> m_detail;
    QList<TeamMemberUser> m_members;

    bool m_loading = false;
    bool m_saving = false;
    bool m_cancelling = false;
    bool m_confirming = false;
    bool m_restoring = false;
    QString m_error;
    bool m_showStopScope = false;
    bool m_showRecordScope = false;

    PanelDraftModel m_draft;
    PanelSummaryModel m_summary;
    PanelEventSettingsModel m_eventSettings;
};
