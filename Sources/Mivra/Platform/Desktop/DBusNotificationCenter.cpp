#include "Platform/Desktop/DBusNotificationCenter.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDBusNotify, "mivra.notify.dbus")

namespace Desktop {

namespace {
const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

DBusNotificationCenter::DBusNotificationCenter(QDBusConnection bus, QObject *parent)
    : NotificationCenter(parent), m_bus(std::move(bus))
{
    // Bound to the well-known name: the bus delivers only signals its current owner sent.
    m_bus.connect(kNotificationsService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kNotificationsService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                  this, SLOT(onClosed(uint, uint)));
}

DBusNotificationCenter::~DBusNotificationCenter() = default;

bool DBusNotificationCenter::isAvailable() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    return m_bus.interface()->isServiceRegistered(kNotificationsService).value();
}

QCoro::Task<bool> DBusNotificationCenter::add(NotificationRequest request)
{
    const QString id = request.id;
    m_pending.erase(id);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (request.deliverAt.isValid() && request.deliverAt > now) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        // Not the very coarse kind: it rounds to whole seconds, and a step under half a second
        // would come round at once, again and again.
        timer->setTimerType(Qt::CoarseTimer);
        connect(timer.get(), &QTimer::timeout, this, [this, id] { wait(id); });
        m_pending.emplace(id, Pending{std::move(request), std::move(timer)});
        wait(id);
        co_return true;
    }
    co_return co_await deliver(std::move(request));
}

void DBusNotificationCenter::wait(const QString &id)
{
    auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    const qint64 left = QDateTime::currentDateTimeUtc().msecsTo(found->second.request.deliverAt);
    if (left > 0) {
        // A coarse timer may fire a little early: the last step waits out what is left.
        found->second.timer->start(std::min(std::chrono::milliseconds(left), m_maxStep));
        return;
    }
    NotificationRequest due = std::move(found->second.request);
    // The timer must outlive its own signal: drop it from the event loop, not from here.
    found->second.timer.release()->deleteLater();
    m_pending.erase(found);
    deliver(std::move(due)); // reports a failure in the log itself
}

std::optional<std::chrono::milliseconds> DBusNotificationCenter::nextWakeIn(const QString &id) const
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end() || !found->second.timer->isActive())
        return std::nullopt;
    return std::chrono::milliseconds(found->second.timer->remainingTime());
}

QCoro::Task<bool> DBusNotificationCenter::deliver(NotificationRequest request)
{
    QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};
    for (const NotificationAction &action : request.actions)
        actions << action.id << action.title;
    // The server renders simple markup in the body; service text must not become markup.
    QString body = request.body.toHtmlEscaped();
    if (!request.subtitle.isEmpty())
        body = QStringLiteral("<b>%1</b>\n%2").arg(request.subtitle.toHtmlEscaped(), body);
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("mivra")},
                            {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    const uint replaces = m_serverIdFor.value(request.id, 0);

    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kPath, kInterface,
                                                       QStringLiteral("Notify"));
    call << QStringLiteral("mivra") << replaces << QString() << request.title << body << actions
         << hints << qint32(-1);
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, 10000));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    QDBusPendingReply<uint> reply = watcher;
    if (reply.isError()) {
        qCWarning(lcDBusNotify).noquote()
            << "mivra notification request failed:" << reply.error().message();
        co_return false;
    }
    const uint serverId = reply.value();
    m_shown.remove(replaces);
    m_shown.insert(serverId, request);
    m_serverIdFor.insert(request.id, serverId);
    co_return true;
}

QStringList DBusNotificationCenter::pendingIds() const
{
    QStringList ids;
    for (const auto &[id, pending] : m_pending)
        ids << id;
    return ids;
}

void DBusNotificationCenter::removePending(const QStringList &ids)
{
    for (const QString &id : ids)
        m_pending.erase(id);
}

void DBusNotificationCenter::onActionInvoked(uint serverId, const QString &actionKey)
{
    const auto found = m_shown.constFind(serverId);
    if (found == m_shown.constEnd())
        return; // not ours (the server is shared by every application)
    Q_EMIT responded(actionKey, found->userInfo);
}

void DBusNotificationCenter::onClosed(uint serverId, uint)
{
    const auto found = m_shown.find(serverId);
    if (found == m_shown.end())
        return;
    m_serverIdFor.remove(found->id);
    m_shown.erase(found);
}

} // namespace Desktop
