#pragma once

// Ctrl (or the Super key) with J (the Ask dock), K (search), comma (settings) or Q (quit, as the
// tray's Quit does), on every window of the application but the floating panels. Keys are taken by
// their place on the keyboard (a US layout's J, K, comma and Q), not by the letter the layout
// gives. Installed once the event loop runs.

#include <QObject>
#include <QPointer>

class App;

class Shortcuts : public QObject {
    Q_OBJECT
public:
    explicit Shortcuts(App *app);
    // Watches the application's key presses from now on (once).
    void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<App> m_app;
    bool m_installed = false;
};
