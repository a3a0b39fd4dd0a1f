#pragma once

// Brings the main window forward: the visible one, else a minimised one, closing duplicates when
// asked; with none open it reopens one through the opener the program installs, at most once per
// 2 s until a window has appeared. Only the windows the program made as main windows count: the
// settings window, the overlay and the floating cards are never raised, restored or closed here.
// Main thread only.

#include "MivraMeetingSettings/MeetingSettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>

class WindowFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's window focus is App.focus.")
public:
    using QObject::QObject;

    Q_INVOKABLE void focusMainWindow(bool closingDuplicates);
    // A window the program made as its main window (the only kind brought forward or closed).
    void addMainWindow(QWindow *window);
    // Installed by the program once the window exists.
    void setOpenMainWindow(std::function<void()> opener) { m_openMainWindow = std::move(opener); }
    // A window appeared: the next request to reopen one goes through at once.
    Q_INVOKABLE void mainWindowAppeared() { m_gate.didAppear(); }

    MainWindowOpenGate &gate() { return m_gate; }

private:
    QList<QPointer<QWindow>> m_mainWindows;
    std::function<void()> m_openMainWindow;
    MainWindowOpenGate m_gate{2.0};
};
