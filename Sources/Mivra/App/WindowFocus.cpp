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

// Menus, pop-ups, tool panels (the overlay) and small windows are never the main window.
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

void WindowFocus::focusMainWindow(bool closingDuplicates)
{
    QList<QWindow *> candidates;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (mayBeMainWindow(window))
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
    if (target->windowState() == Qt::WindowMinimized)
        target->showNormal();
    target->raise();
    target->requestActivate();
    if (closingDuplicates) {
        for (QWindow *window : candidates) {
            if (window != target)
                window->close();
        }
    }
}
