#pragma once

// SIGTERM, SIGINT and SIGHUP (the session ending, `kill`, Ctrl+C in a terminal) end the program as
// its own Quit does, from the event loop: a signal handler only writes a byte to a socket the loop
// watches (and tells the quit's watchdog, which ends the program should the loop not come round to
// it). Installed once, by the program.

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // False when the signals could not be routed (they then end the process as by default).
    bool install();

Q_SIGNALS:
    void received(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
};
