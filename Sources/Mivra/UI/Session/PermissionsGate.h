#pragma once

// The permissions card's state. On Linux nothing is granted per application: the microphone is
// usable when a sound server answers, and the screen (window titles and system audio) when an X11
// display is there. The card checks both once a second and clears the window chrome's flag as
// soon as both hold.

#include "Contracts/WindowChrome.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <functional>

class PermissionsGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WindowChrome *chrome READ chrome WRITE setChrome NOTIFY chromeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool micGranted READ micGranted NOTIFY grantsChanged)
    Q_PROPERTY(bool screenGranted READ screenGranted NOTIFY grantsChanged)
    Q_PROPERTY(bool screenAttempted READ screenAttempted NOTIFY grantsChanged)
    // What to do by hand when a Grant found no settings program to open; empty otherwise.
    Q_PROPERTY(QString settingsHelp READ settingsHelp NOTIFY grantsChanged)
public:
    using Check = std::function<bool()>;

    explicit PermissionsGate(QObject *parent = nullptr);

    // The checks every gate uses (the program installs the real ones; tests their own).
    static void setChecks(Check microphone, Check screen);
    static bool microphoneAvailable();
    static bool screenAvailable();

    WindowChrome *chrome() const { return m_chrome; }
    void setChrome(WindowChrome *chrome);
    bool active() const { return m_timer.isActive(); }
    void setActive(bool active);
    bool micGranted() const { return m_micGranted; }
    bool screenGranted() const { return m_screenGranted; }
    bool screenAttempted() const { return m_screenAttempted; }
    QString settingsHelp() const { return m_settingsHelp; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void grantMic();
    Q_INVOKABLE void grantScreen();

Q_SIGNALS:
    void chromeChanged();
    void activeChanged();
    void grantsChanged();

private:
    void openSettings(const QString &pane, const QString &help);

    QPointer<WindowChrome> m_chrome;
    QTimer m_timer;
    bool m_micGranted = false;
    bool m_screenGranted = false;
    bool m_screenAttempted = false;
    QString m_settingsHelp;
};
