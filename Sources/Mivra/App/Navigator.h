#pragma once

// Where the main window is: the sidebar's section, the open meeting, the recorder and the settings
// pages over it, and the way back. The page shown follows one rule (recorder, then settings, then
// the meeting, then the section). Entering the recorder or a meeting collapses the sidebar through
// the window chrome; leaving them gives the user's own choice back. Main thread only.

#include "App/Navigation.h"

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
    // The open meeting: a record with at least "id" and "title" (a gadget or a map), or null.
    Q_PROPERTY(QVariant openedMeeting READ openedMeeting NOTIFY changed)
    Q_PROPERTY(QString openedMeetingId READ openedMeetingId NOTIFY changed)
    Q_PROPERTY(bool inSubpage READ inSubpage NOTIFY changed)
    Q_PROPERTY(int activeRow READ activeRow NOTIFY changed)
    Q_PROPERTY(bool settingsRowActive READ settingsRowActive NOTIFY changed)
    Q_PROPERTY(bool topicRowActive READ topicRowActive NOTIFY changed)
    Q_PROPERTY(QString actionItemsSelectedItemId MEMBER m_actionItemsSelectedItemId NOTIFY
                   actionItemsChanged)
    Q_PROPERTY(QString actionItemsMeetingFilter MEMBER m_actionItemsMeetingFilter NOTIFY
                   actionItemsChanged)
    // Seconds into a meeting at which the next meeting page to become ready shows its transcript
    // (a number, or undefined): the search sets it just before it opens a hit's meeting, and the
    // meeting page takes it.
    Q_PROPERTY(
        QVariant pendingSearchSeek READ pendingSearchSeekValue NOTIFY pendingSearchSeekChanged)
public:
    explicit Navigator(WindowChrome *chrome, QObject *parent = nullptr);

    Section::Value section() const { return m_section; }
    AppPage::Value page() const;
    QString pageTitle() const;
    SettingsRoute::Value route() const { return m_route; }
    AccountSettingsTab::Value accountTab() const { return m_accountTab; }
    TeamSettingsTab::Value teamTab() const { return m_teamTab; }
    bool showRecorder() const { return m_showRecorder; }
    QVariant openedMeeting() const { return m_openedMeeting; }
    QString openedMeetingId() const;
    bool inSubpage() const;
    bool settingsRowActive() const;
    bool topicRowActive() const;
    QString actionItemsSelectedItemId() const { return m_actionItemsSelectedItemId; }

    // The section whose sidebar row shows as the current one; -1 on a sub-page.
    int activeRow() const;

    Q_INVOKABLE void select(Section::Value section);
    Q_INVOKABLE void openRecorder();
    Q_INVOKABLE void open(const QVariant &meeting);
    Q_INVOKABLE void openAccountSettings(AccountSettingsTab::Value tab);
    Q_INVOKABLE void openTeamSettings(TeamSettingsTab::Value tab);
    Q_INVOKABLE void openActionItem(const QString &id);
    Q_INVOKABLE void goBack();
    // Closes the open meeting and its details drawer (before another meeting replaces it).
    void closeMeeting();

    std::optional<double> pendingSearchSeek() const { return m_pendingSearchSeek; }
    QVariant pendingSearchSeekValue() const;
    void setPendingSearchSeek(double seconds);
    // The pending time, cleared as it is handed out.
    std::optional<double> takePendingSearchSeek();

Q_SIGNALS:
    void changed();
    void actionItemsChanged();
    void pendingSearchSeekChanged();

private:
    bool focusPageOpen() const { return m_showRecorder || m_openedMeeting.isValid(); }
    void leaveFocusPage(bool focusPageWasOpen);
    void enterFocusPage();

    QPointer<WindowChrome> m_chrome;
    Section::Value m_section = Section::Today;
    SettingsRoute::Value m_route = SettingsRoute::None;
    AccountSettingsTab::Value m_accountTab = AccountSettingsTab::Details;
    TeamSettingsTab::Value m_teamTab = TeamSettingsTab::General;
    bool m_showRecorder = false;
    QVariant m_openedMeeting;
    QString m_actionItemsSelectedItemId;
    QString m_actionItemsMeetingFilter;
    std::optional<double> m_pendingSearchSeek;
};
