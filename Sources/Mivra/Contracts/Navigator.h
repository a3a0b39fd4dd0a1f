#pragma once

// Where the main window is: the sidebar's section, the open meeting, the recorder and the settings
// pages over it, and the way back. The page shown follows one rule (recorder, then settings, then
// the meeting, then the section). Entering the recorder or a meeting collapses the sidebar through
// the window chrome; leaving them gives the user's own choice back. Main thread only.

#include "Contracts/MeetingRecord.h"
#include "Contracts/Navigation.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class WindowChrome;

class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's navigator is App.navigator.")
    Q_PROPERTY(Section::Value section READ section NOTIFY changed)
    Q_PROPERTY(AppPage::Value page READ page NOTIFY changed)
    // The page's title as the card shows it ("Meetings", the meeting's title, "Recorder" ...).
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(SettingsRoute::Value route READ route NOTIFY changed)
    Q_PROPERTY(AccountSettingsTab::Value accountTab READ accountTab NOTIFY changed)
    Q_PROPERTY(TeamSettingsTab::Value teamTab READ teamTab NOTIFY changed)
    Q_PROPERTY(bool showRecorder READ showRecorder NOTIFY changed)
    // The open meeting; an empty record for none.
    Q_PROPERTY(MeetingRecord openedMeeting READ openedMeeting NOTIFY changed)
    Q_PROPERTY(QString openedMeetingId READ openedMeetingId NOTIFY changed)
    Q_PROPERTY(bool inSubpage READ inSubpage NOTIFY changed)
    Q_PROPERTY(int activeRow READ activeRow NOTIFY changed)
    Q_PROPERTY(bool settingsRowActive READ settingsRowActive NOTIFY changed)
    Q_PROPERTY(bool topicRowActive READ topicRowActive NOTIFY changed)
    // The Action Items page's selected item and the meeting whose items it shows (empty: none).
    Q_PROPERTY(QString actionItemsSelectedItemId READ actionItemsSelectedItemId WRITE
                   setActionItemsSelectedItemId NOTIFY actionItemsChanged)
    Q_PROPERTY(QString actionItemsMeetingFilter READ actionItemsMeetingFilter WRITE
                   setActionItemsMeetingFilter NOTIFY actionItemsChanged)
public:
    explicit Navigator(WindowChrome *chrome, QObject *parent = nullptr);

    Section::Value section() const { return m_section; }
    AppPage::Value page() const;
    QString pageTitle() const;
    SettingsRoute::Value route() const { return m_route; }
    AccountSettingsTab::Value accountTab() const { return m_accountTab; }
    TeamSettingsTab::Value teamTab() const { return m_teamTab; }
    bool showRecorder() const { return m_showRecorder; }
    MeetingRecord openedMeeting() const { return m_openedMeeting; }
    QString openedMeetingId() const;
    bool inSubpage() const;
    bool settingsRowActive() const;
    bool topicRowActive() const;
    QString actionItemsSelectedItemId() const { return m_actionItemsSelectedItemId; }
    void setActionItemsSelectedItemId(const QString &id);
    QString actionItemsMeetingFilter() const { return m_actionItemsMeetingFilter; }
    void setActionItemsMeetingFilter(const QString &meetingId);

    // The section whose sidebar row shows as the current one; -1 on a sub-page.
    int activeRow() const;

    Q_INVOKABLE void select(Section::Value section);
    Q_INVOKABLE void openRecorder();
    // Opens a meeting from its record (an empty one opens nothing); with `seek`, the meeting page
    // shows the transcript at that time once it is ready (an opening without one drops a time
    // still waiting).
    Q_INVOKABLE void open(const MeetingRecord &meeting);
    // `mergedFrom`: the public ids of the merged meetings left on the way to this one.
    void open(const MeetingRecord &meeting, std::optional<double> seek,
              const QStringList &mergedFrom = {});
    // Opens a meeting known only by its public id: the program looks it up (`meetingRequested`)
    // and opens its record; the seek waits for it.
    Q_INVOKABLE void openMeetingId(const QString &uriId);
    void openMeetingId(const QString &uriId, std::optional<double> seek);
    // The meeting `fromUriId` was merged into `canonicalUriId`: asks for that one, naming every
    // merged meeting left on the way, so meetings merged into each other end the chain.
    void openMergedMeeting(const QString &fromUriId, const QString &canonicalUriId,
                           std::optional<double> seek);
    Q_INVOKABLE void openAccountSettings(AccountSettingsTab::Value tab);
    Q_INVOKABLE void openTeamSettings(TeamSettingsTab::Value tab);
    Q_INVOKABLE void openActionItem(const QString &id);
    // The Action Items page for one meeting's items: closes the meeting and its details drawer,
    // filters to `meetingId` and, when given, selects `selectedItemId` (else the selection stays).
    void openActionItems(const QString &meetingId,
                         const std::optional<QString> &selectedItemId = std::nullopt);
    Q_INVOKABLE void goBack();
    // Closes the open meeting and its details drawer (before another meeting replaces it).
    void closeMeeting();

    // Seconds into a meeting at which that meeting's page shows its transcript once ready: the
    // opening that carried it sets it for the meeting it opens, and that meeting's page takes it.
    std::optional<double> pendingSearchSeek() const { return m_pendingSearchSeek; }
    // `meeting`: the id or public id of the meeting the time belongs to.
    void setPendingSearchSeek(double seconds, const QString &meeting);
    // The pending time, cleared as it is handed out: any meeting's, or only when it belongs to the
    // meeting with this id or public id.
    std::optional<double> takePendingSearchSeek();
    std::optional<double> takePendingSearchSeek(const QString &id, const QString &uriId);

Q_SIGNALS:
    void changed();
    void actionItemsChanged();
    void pendingSearchSeekChanged();
    // A meeting asked for by its public id (`openMeetingId`): the program's links look it up.
    // `mergedFrom`: the merged meetings that led to it (`openMergedMeeting`), else empty.
    void meetingRequested(const QString &uriId, const QStringList &mergedFrom);

private:
    bool focusPageOpen() const { return m_showRecorder || m_openedMeeting.isValid(); }
    void replacePendingSeek(std::optional<double> seek, const QString &meeting);
    void leaveFocusPage(bool focusPageWasOpen);
    void enterFocusPage();

    QPointer<WindowChrome> m_chrome;
    Section::Value m_section = Section::Today;
    SettingsRoute::Value m_route = SettingsRoute::None;
    AccountSettingsTab::Value m_accountTab = AccountSettingsTab::Details;
    TeamSettingsTab::Value m_teamTab = TeamSettingsTab::General;
    bool m_showRecorder = false;
    MeetingRecord m_openedMeeting;
    QStringList m_mergedFrom; // the merged meetings left on the way to the opened one
    QString m_actionItemsSelectedItemId;
    QString m_actionItemsMeetingFilter;
    std::optional<double> m_pendingSearchSeek;
    QString m_pendingSeekMeeting; // the id or public id the pending time belongs to
};
