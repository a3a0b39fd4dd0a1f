#include "Connectivity/ConnectivityMonitor.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcConnectivity, "mivra.connectivity")

using MivraConnectivity::ConnectivityState;

namespace {
constexpr int kProbeTimeoutMs = 5000;

bool isLoopbackHost(const QString &host)
{
    QHostAddress address;
    return host == QLatin1String("localhost") || (address.setAddress(host) && address.isLoopback());
}
} // namespace

ConnectivityMonitor::ConnectivityMonitor(std::function<QUrl()> serviceUrl, QObject *parent)
    : QObject(parent), m_serviceUrl(std::move(serviceUrl))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ConnectivityMonitor::checkNow);
    QTimer::singleShot(0, this, &ConnectivityMonitor::checkNow);
}

void ConnectivityMonitor::watchSystemNetwork()
{
    if (m_watchingSystem)
        return;
    m_watchingSystem = true;
    if (QNetworkInformation::loadDefaultBackend() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (QNetworkInformation *info = QNetworkInformation::instance()) {
            connect(info, &QNetworkInformation::reachabilityChanged, this,
                    &ConnectivityMonitor::onSystemReachability);
        }
    }
}

ConnectivityMonitor::~ConnectivityMonitor()
{
    if (m_probe)
        m_probe->abort();
}

QString ConnectivityMonitor::stateName() const
{
    switch (m_state) {
    case State::Checking:
        return QStringLiteral("checking");
    case State::Connected:
        return QStringLiteral("connected");
    case State::Disconnected:
        return QStringLiteral("disconnected");
    }
    return QStringLiteral("checking");
}

void ConnectivityMonitor::setIntervals(int connectedMs, int disconnectedMs)
{
    m_connectedInterval = connectedMs;
    m_disconnectedInterval = disconnectedMs;
}

void ConnectivityMonitor::onSystemReachability()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    const QUrl url = m_serviceUrl();
    // A loopback service stays reachable without any network.
    if (info && info->reachability() == QNetworkInformation::Reachability::Disconnected &&
        !isLoopbackHost(url.host())) {
        report(false);
        return;
    }
    checkNow();
}

void ConnectivityMonitor::checkNow()
{
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
        m_probe->deleteLater();
    }
    const QUrl url = m_serviceUrl();
    const int port = url.port(url.scheme() == QLatin1String("http") ? 80 : 443);
    auto *probe = new QTcpSocket(this);
    m_probe = probe;
    auto finish = [this, probe](bool ok) {
        if (m_probe != probe)
            return;
        probe->disconnect(this);
        probe->abort();
        probe->deleteLater();
        m_probe.clear();
        report(ok);
    };
    connect(probe, &QTcpSocket::connected, this, [finish] { finish(true); });
    connect(probe, &QTcpSocket::errorOccurred, this, [finish] { finish(false); });
    QTimer::singleShot(kProbeTimeoutMs, probe, [finish] { finish(false); });
    probe->connectToHost(url.host(), quint16(port));
}

void ConnectivityMonitor::report(bool connected)
{
    const State previous = m_state;
    m_state = connected ? State::Connected : State::Disconnected;
    if (previous != m_state)
        qCInfo(lcConnectivity) << (connected ? "service reachable" : "service unreachable");
    Q_EMIT stateChanged(previous, m_state);
    m_timer.start(connected ? m_connectedInterval : m_disconnectedInterval);
}
