#pragma once

// Whether the service can be reached: the system's network state (QNetworkInformation, where a
// backend runs) plus a connection attempt to the API host. Publishes checking, connected or
// disconnected on the main thread; every report assigns, so observers hear each one.

#include "MivraConnectivity/Connectivity.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class QTcpSocket;

class ConnectivityMonitor : public QObject {
    Q_OBJECT
    // "checking", "connected" or "disconnected" for the views.
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY stateChanged)
public:
    using State = MivraConnectivity::ConnectivityState;

    // `serviceUrl` is read at every check (the API base may change in the settings).
    explicit ConnectivityMonitor(std::function<QUrl()> serviceUrl, QObject *parent = nullptr);
    ~ConnectivityMonitor() override;

    State state() const { return m_state; }
    QString stateName() const;
    bool offline() const { return m_state == State::Disconnected; }

    // Checks at once (also when a check is under way: that one is dropped).
    Q_INVOKABLE void checkNow();
    // The pause between checks: `connected` while reachable, `disconnected` while not.
    void setIntervals(int connectedMs, int disconnectedMs);
    // Follows the system's own view of the network too, where a backend (NetworkManager ...)
    // runs: a change checks at once. Loading the backend opens plugins, GIO and the system bus,
    // so the program calls this once its first screen has drawn. Once is enough.
    void watchSystemNetwork();

Q_SIGNALS:
    // Emitted for every report, also when the value stays the same.
    void stateChanged(MivraConnectivity::ConnectivityState previous,
                      MivraConnectivity::ConnectivityState current);

private:
    void report(bool connected);
    void onSystemReachability();

    std::function<QUrl()> m_serviceUrl;
    State m_state = State::Checking;
    QTimer m_timer;
    QPointer<QTcpSocket> m_probe;
    int m_connectedInterval = 15000;
    int m_disconnectedInterval = 3000;
    bool m_watchingSystem = false;
};
