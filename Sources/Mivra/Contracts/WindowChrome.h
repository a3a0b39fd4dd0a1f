#pragma once

// The main window's chrome: its measured width, the sidebar's collapse, which menus and layers
// are open and the search text. Views write these directly; the navigator collapses the sidebar
// for the focus pages and gives it back afterwards. Main thread only.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class WindowChrome : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's window chrome is App.chrome.")
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool isCompactWindow READ isCompactWindow NOTIFY windowWidthChanged)
    Q_PROPERTY(bool isTightWindow READ isTightWindow NOTIFY windowWidthChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed WRITE setSidebarCollapsed NOTIFY
                   sidebarCollapsedChanged)
    // Collapsed by the user's choice or because the window is tight.
    Q_PROPERTY(bool sidebarShownCollapsed READ sidebarShownCollapsed NOTIFY sidebarLookChanged)
    Q_PROPERTY(int sidebarWidth READ sidebarWidth NOTIFY sidebarLookChanged)
    // Whether the Ask dock is open beside the page (the main view says): in a small window the
    // sidebar then shows as its rail.
    Q_PROPERTY(bool askDockOpen READ askDockOpen WRITE setAskDockOpen NOTIFY sidebarLookChanged)
    // How far above its corner the Ask launcher stands: a page with a bar along its foot under
    // the launcher (the meeting page's playback bar) sets the bar's height, and 0 as it goes.
    Q_PROPERTY(double askLauncherLift MEMBER m_askLauncherLift NOTIFY askLauncherLiftChanged)
    Q_PROPERTY(bool homeRailCollapsed MEMBER m_homeRailCollapsed NOTIFY homeRailCollapsedChanged)
    Q_PROPERTY(bool showProfileMenu MEMBER m_showProfileMenu NOTIFY showProfileMenuChanged)
    Q_PROPERTY(bool showRecordMenu MEMBER m_showRecordMenu NOTIFY showRecordMenuChanged)
    Q_PROPERTY(bool showSearch READ showSearch WRITE setShowSearch NOTIFY showSearchChanged)
    Q_PROPERTY(QString searchQuery MEMBER m_searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool showAddLiveMeeting MEMBER m_showAddLiveMeeting NOTIFY showAddLiveMeetingChanged)
    // The meeting whose details drawer is open (a record with an "id"), or null.
    Q_PROPERTY(
        QVariant meetingPanel READ meetingPanel WRITE setMeetingPanel NOTIFY meetingPanelChanged)
    Q_PROPERTY(QString meetingPanelId READ meetingPanelId NOTIFY meetingPanelChanged)
    Q_PROPERTY(bool showPermissionsGate READ showPermissionsGate WRITE setShowPermissionsGate NOTIFY
                   showPermissionsGateChanged)
public:
    using QObject::QObject;

    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);
    bool isCompactWindow() const { return m_windowWidth > 0 && m_windowWidth < 1100; }
    bool isTightWindow() const;
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    void setSidebarCollapsed(bool collapsed);
    bool sidebarShownCollapsed() const;
    int sidebarWidth() const;
    bool askDockOpen() const { return m_askDockOpen; }
    void setAskDockOpen(bool open);
    // The Ask dock's width beside a page in a content card `cardWidth` wide, its stored width
    // being `stored`.
    Q_INVOKABLE static double askDockWidth(double stored, double cardWidth);
    bool showSearch() const { return m_showSearch; }
    void setShowSearch(bool show);
    QVariant meetingPanel() const { return m_meetingPanel; }
    void setMeetingPanel(const QVariant &meeting);
    QString meetingPanelId() const;
    bool showPermissionsGate() const { return m_showPermissionsGate; }
    void setShowPermissionsGate(bool show);

    // A focus page (the recorder, a meeting) collapses the sidebar; leaving the last one gives
    // back the user's own choice.
    void enterFocusPage();
    void leaveFocusPage();

Q_SIGNALS:
    void windowWidthChanged();
    void sidebarCollapsedChanged();
    void sidebarLookChanged();
    void askLauncherLiftChanged();
    void homeRailCollapsedChanged();
    void showProfileMenuChanged();
    void showRecordMenuChanged();
    void showSearchChanged();
    void searchQueryChanged();
    void showAddLiveMeetingChanged();
    void meetingPanelChanged();
    void showPermissionsGateChanged();

private:
    double m_windowWidth = 0;
    bool m_sidebarCollapsed = false;
    bool m_askDockOpen = false;
    double m_askLauncherLift = 0;
    std::optional<bool> m_sidebarCollapsedBeforeFocus;
    bool m_homeRailCollapsed = false;
    bool m_showProfileMenu = false;
    bool m_showRecordMenu = false;
    bool m_showSearch = false;
    QString m_searchQuery;
    bool m_showAddLiveMeeting = false;
    QVariant m_meetingPanel;
    bool m_showPermissionsGate = false;
};
