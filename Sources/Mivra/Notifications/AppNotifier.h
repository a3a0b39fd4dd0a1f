#pragma once

// The one gateway to the desktop's notifications: the four categories with their buttons, posting
// now or at a time, withdrawing waiting calendar reminders, and turning a click into opening a call
// link, opening a meeting in the app, or bringing the app forward. Without a notification server
// every operation does nothing (and posting reports false).

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <optional>

#include "Platform/Desktop/NotificationCenter.h"

// The last known notification permission: "notDetermined" until first read, then "authorized"
// while a notification server runs and "denied" while none does.
class NotificationAuthState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString permission READ permission NOTIFY permissionChanged)
public:
    static NotificationAuthState &shared();
    QString permission() const { return m_permission; }
    Q_INVOKABLE void refresh();
    void setPermission(const QString &permission);

Q_SIGNALS:
    void permissionChanged();

private:
    QString m_permission = QStringLiteral("notDetermined");
};

class AppNotifier : public QObject {
    Q_OBJECT
public:
    static AppNotifier &shared();

    // The server connection; none means no notifications at all.
    void setCenter(Desktop::NotificationCenter *center);
    Desktop::NotificationCenter *center() const { return m_center; }
    bool hasCenter() const { return m_center != nullptr; }

    // Registers the categories and starts answering clicks. Called first at start-up.
    void configure();
    // Linux asks no permission: this reads whether a server runs and logs when none does.
    void requestAuthorization();

    // `at` not in the future: at once. True when the server took it (or queued it for its time).
    QCoro::Task<bool> schedule(QString id, QString title, std::optional<QString> subtitle,
                               QString body, std::optional<QString> categoryId,
                               QHash<QString, QString> userInfo, QDateTime at);
    // Withdraws waiting "event-" reminders whose id is not in `keep`.
    QCoro::Task<void> removeEventReminders(QSet<QString> keep);

    // The answer to a click: exposed for tests and for servers without action support.
    void handleResponse(const QString &actionId, const QHash<QString, QString> &userInfo);

    // Test hook: forget the once-per-process log flag.
    void resetForTests();

Q_SIGNALS:
    // A call link to open in its handler (browser or call app); http/https only.
    void openExternalUrl(const QUrl &url);
    // A "mivra://meeting/<uriId>" link for the app's own link handling.
    void openAppUrl(const QUrl &url);
    // Bring the main window forward.
    void activateRequested();

private:
    QList<Desktop::NotificationAction> actionsFor(const QString &categoryId) const;

    QPointer<Desktop::NotificationCenter> m_center;
    QHash<QString, QList<QPair<QString, QString>>> m_categories;
    bool m_loggedUnauthorizedDrop = false;
    bool m_configured = false;
};
