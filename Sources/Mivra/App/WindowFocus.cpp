#include "App/WindowFocus.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

namespace {

double uptimeSeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(clock.elapsed()) / 1000.0;
}

// Menus, pop-ups, tool panels and small windows are never the main window.
bool mayBeMainWindow(const QWindow *window)
{
    const Qt::WindowType type = window->type();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    if (window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    if (window->width() < 400 || window->height() < 300)
        return false;
    return window->isVisible() || window->windowState() == Qt::WindowMinimized;
}

} // namespace

void WindowFocus::addMainWindow(QWindow *window)
{
    m_mainWindows.removeAll(nullptr);
    if (window && !m_mainWindows.contains(window))
        m_mainWindows.append(window);
}

void WindowFocus::focusMainWindow(bool closingDuplicates)
{
    // In the application's window order, among the main windows the program made: a settings
    // window of the same size is no duplicate to close, nor a window to raise instead.
    QList<QWindow *> candidates;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (m_mainWindows.contains(window) && mayBeMainWindow(window))
            candidates.append(window);
    }
    if (candidates.isEmpty()) {
        if (m_openMainWindow && m_gate.beginOpening(uptimeSeconds()))
            m_openMainWindow();
        return;
    }
    QWindow *target = nullptr;
    for (QWindow *window : candidates) {
        if (window->isVisible() && window->windowState() != Qt::WindowMinimized) {
            target = window;
            break;
        }
    }
    if (!target) {
        for (QWindow *window : candidates) {
            if (window->windowState() == Qt::WindowMinimized) {
                target = window;
                break;
            }
        }
    }
    if (!target)
        target = candidates.first();
    // Only the minimised state goes: a maximised or full-screen window comes back as it was.
    if (target->windowStates().testFlag(Qt::WindowMinimized)) {
        target->setWindowStates(target->windowStates() & ~Qt::WindowMinimized);
        if (!target->isVisible())
            target->show();
    }
    target->raise();
    target->requestActivate();
    if (closingDuplicates) {
        for (QWindow *window : candidates) {
            if (window != target)
                window->close();
        }
    }
}
