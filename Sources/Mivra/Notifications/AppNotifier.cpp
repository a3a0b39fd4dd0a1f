/*
 * Posts notifications through one replaceable server connection and turns the answers into
 * signals. setCenter comes first, then configure, which fills the button table that schedule reads
 * and connects the clicks to handleResponse. NotificationAuthState asks the same connection
 * whether a server is available and publishes the result as a permission text.
 */
#include "Notifications/AppNotifier.h"

#include "Platform/Desktop/NotificationCenter.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcNotify, "mivra.notify")

NotificationAuthState &NotificationAuthState::shared()
{
    // Never deleted, so the reference stays valid while other static objects are destroyed at
    // exit.
    static NotificationAuthState *instance = new NotificationAuthState;
    return *instance;
}

void NotificationAuthState::setPermission(const QString &permission)
{
    if (m_permission == permission)
        return;
    m_permission = permission;
    Q_EMIT permissionChanged();
}

void NotificationAuthState::refresh()
{
    Desktop::NotificationCenter *center = AppNotifier::shared().center();
    // Without a connection nothing is known, so the last permission stands.
    if (!center)
        return;
    setPermission(center->isAvailable() ? QStringLiteral("authorized") : QStringLiteral("denied"));
}

AppNotifier &AppNotifier::shared()
{
    static AppNotifier *instance = new AppNotifier;
    return *instance;
}

void AppNotifier::setCenter(Desktop::NotificationCenter *center)
{
    if (m_center)
        m_center->disconnect(this);
    m_center = center;
    // The click connection belongs to the former center, so configure() has to run again for the
    // new one.
    m_configured = false;
}

void AppNotifier::configure()
{
    // Without a center the flag stays false, so a call made before setCenter does not use up the
    // one configuration.
    if (!m_center || m_configured)
        return;
    m_configured = true;
    const QPair<QString, QString> join{QStringLiteral("JOIN_MEETING"),
                                       QStringLiteral("Join meeting")};
    const QPair<QString, QString> view{QStringLiteral("VIEW_MEETING"),
                                       QStringLiteral("View in mivra")};
    // A category with an empty list shows no buttons. actionsFor gives the same empty list for an
    // id that is not in this table.
    m_categories = {
        {QStringLiteral("EVENT_REMINDER_JOIN"), {join}},
        {QStringLiteral("EVENT_REMINDER"), {}},
        {QStringLiteral("BOT_JOIN_FAILED"), {view}},
        {QStringLiteral("RECORDING_SAVED"), {view}},
    };
    connect(m_center, &Desktop::NotificationCenter::responded, this, &AppNotifier::handleResponse);
}

void AppNotifier::requestAuthorization()
{
    if (!m_center)
        return;
    if (!m_center->isAvailable())
        qCInfo(lcNotify, "mivra notification authorization not granted; banners stay off until "
                         "enabled in system settings");
    // Runs from the event loop, so permissionChanged is not emitted inside this call.
    QTimer::singleShot(0, &NotificationAuthState::shared(), &NotificationAuthState::refresh);
}

QList<Desktop::NotificationAction> AppNotifier::actionsFor(const QString &categoryId) const
{
    QList<Desktop::NotificationAction> actions;
    for (const auto &[id, title] : m_categories.value(categoryId))
        actions.append({id, title});
    return actions;
}

// The parameters are taken by value because the coroutine may outlive the caller's arguments while
// it waits for the server. False means nothing was posted, and callers use that to try again
// later.
QCoro::Task<bool> AppNotifier::schedule(QString id, QString title, std::optional<QString> subtitle,
                                        QString body, std::optional<QString> categoryId,
                                        QHash<QString, QString> userInfo, QDateTime at)
{
    QPointer<Desktop::NotificationCenter> center = m_center;
    if (!center)
        co_return false;
    if (!center->isAvailable()) {
        // Callers retry refused notifications, so without this flag the warning would be repeated
        // at each attempt.
        if (!m_loggedUnauthorizedDrop) {
            m_loggedUnauthorizedDrop = true;
            qCWarning(lcNotify, "mivra notification dropped: unauthorized (status=1); enable mivra "
                                "in system settings > Notifications");
        }
        co_return false;
    }
    Desktop::NotificationRequest request;
    request.id = id;
    request.title = title;
    request.subtitle = subtitle.value_or(QString());
    request.body = body;
    request.actions = categoryId ? actionsFor(*categoryId) : QList<Desktop::NotificationAction>{};
    request.userInfo = userInfo;
    request.deliverAt = at;
    co_return co_await center->add(std::move(request));
}

// Only ids starting with "event-" are candidates. With event-a, event-b and botfail-c waiting and
// only event-a in `keep`, event-b alone is withdrawn.
QCoro::Task<void> AppNotifier::removeEventReminders(QSet<QString> keep)
{
    if (!m_center)
        co_return;
    QStringList remove;
    for (const QString &id : m_center->pendingIds()) {
        if (id.startsWith(QLatin1String("event-")) && !keep.contains(id))
            remove << id;
    }
    if (!remove.isEmpty())
        m_center->removePending(remove);
}

// Tries the most specific target first and falls through when it is unusable. A join click whose
// link has the scheme ftp opens the meeting if `meetingUriId` is there, and otherwise just brings
// the app forward. A click with another action ignores `joinUrl`. One signal is emitted for each
// click.
void AppNotifier::handleResponse(const QString &actionId, const QHash<QString, QString> &userInfo)
{
    if (actionId == QLatin1String("JOIN_MEETING") && userInfo.contains(QStringLiteral("joinUrl"))) {
        const QUrl url(userInfo.value(QStringLiteral("joinUrl")), QUrl::StrictMode);
        // A calendar's link opens only as a web address.
        if (url.isValid() &&
            (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
            Q_EMIT openExternalUrl(url);
            return;
        }
    }
    if (userInfo.contains(QStringLiteral("meetingUriId"))) {
        const QUrl url(QStringLiteral("mivra://meeting/") +
                           userInfo.value(QStringLiteral("meetingUriId")),
                       QUrl::StrictMode);
        if (url.isValid()) {
            Q_EMIT openAppUrl(url);
            return;
        }
    }
    Q_EMIT activateRequested();
}

void AppNotifier::resetForTests()
{
    m_loggedUnauthorizedDrop = false;
}
