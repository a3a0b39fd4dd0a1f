#include "Contracts/WindowChrome.h"

#include "Contracts/NavigationRules.h"
#include "Contracts/RecordId.h"

void WindowChrome::setWindowWidth(double width)
{
    if (m_windowWidth == width)
        return;
    m_windowWidth = width;
    Q_EMIT windowWidthChanged();
    Q_EMIT sidebarLookChanged();
}

bool WindowChrome::isTightWindow() const
{
    return NavigationRules::isTightWindow(m_windowWidth);
}

void WindowChrome::setSidebarCollapsed(bool collapsed)
{
    if (m_sidebarCollapsed == collapsed)
        return;
    m_sidebarCollapsed = collapsed;
    Q_EMIT sidebarCollapsedChanged();
    Q_EMIT sidebarLookChanged();
}

bool WindowChrome::sidebarShownCollapsed() const
{
    return NavigationRules::isSidebarCollapsed(m_sidebarCollapsed, m_windowWidth, m_askDockOpen);
}

int WindowChrome::sidebarWidth() const
{
    return NavigationRules::sidebarWidth(m_sidebarCollapsed, m_windowWidth, m_askDockOpen);
}

void WindowChrome::setAskDockOpen(bool open)
{
    if (m_askDockOpen == open)
        return;
    m_askDockOpen = open;
    Q_EMIT sidebarLookChanged();
}

double WindowChrome::askDockWidth(double stored, double cardWidth)
{
    return NavigationRules::askDockWidth(stored, cardWidth);
}

void WindowChrome::setShowSearch(bool show)
{
    if (m_showSearch == show)
        return;
    m_showSearch = show;
    Q_EMIT showSearchChanged();
}

void WindowChrome::setMeetingPanel(const QVariant &meeting)
{
    m_meetingPanel = meeting;
    Q_EMIT meetingPanelChanged();
}

QString WindowChrome::meetingPanelId() const
{
    return RecordId::of(m_meetingPanel);
}

void WindowChrome::setShowPermissionsGate(bool show)
{
    if (m_showPermissionsGate == show)
        return;
    m_showPermissionsGate = show;
    Q_EMIT showPermissionsGateChanged();
}

void WindowChrome::enterFocusPage()
{
    if (!m_sidebarCollapsedBeforeFocus)
        m_sidebarCollapsedBeforeFocus = m_sidebarCollapsed;
    setSidebarCollapsed(true);
}

void WindowChrome::leaveFocusPage()
{
    if (!m_sidebarCollapsedBeforeFocus)
        return;
    setSidebarCollapsed(*m_sidebarCollapsedBeforeFocus);
    m_sidebarCollapsedBeforeFocus.reset();
}
