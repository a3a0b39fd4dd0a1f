#pragma once

// Brings the main window forward: the visible one, else a minimised one, closing duplicates when
// asked; with none open it reopens one through the opener the program installs, at most once per
// 2 s until a window has appeared. Main thread only.

#include "App/MainWindowGate.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class WindowFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's window focus is App.focus.")
public:
    using QObject::QObject;

    Q_INVOKABLE void focusMainWindow(bool closingDuplicates);
    // Installed by the program once the window exists.
    void setOpenMainWindow(std::function<void()> opener) { m_openMainWindow = std::move(opener); }
    // A window appeared: the next request to reopen one goes through at once.
    Q_INVOKABLE void mainWindowAppeared() { m_gate.didAppear(); }

    MainWindowGate &gate() { return m_gate; }

private:
    std::function<void()> m_openMainWindow;
    MainWindowGate m_gate{2.0};
};
