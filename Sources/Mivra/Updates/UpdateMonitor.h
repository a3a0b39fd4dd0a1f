#pragma once

// Watches the update feed and only tells: a scheduled check that finds a newer version publishes
// it (the tray icon gains its dot and its update row names the version), and names it in a notice
// only while mivra is the application in focus, never over another one's work; choosing the row
// opens the release page in the browser. Nothing is downloaded or run here.
//
// The feed is a JSON object {"version": "2.4.1", "url": "https://..."} at the user default
// "updateFeedUrl", else at the API base's "/desktop/linux/latest.json", fetched as a plain GET
// (BoundedFetch): a few redirects that stay on the web and never leave https, a body of at most
// 64 KiB (a longer one is no feed), read on this thread and stopped as soon as it passes that.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

class BoundedSession;

class UpdateMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY availableVersionChanged)
public:
    struct Release {
        QString version;
        QUrl url;
    };

    // `currentVersion`: this build's version. Nothing is checked before `start`.
    UpdateMonitor(QString currentVersion, std::function<QUrl()> feedUrl, QObject *parent = nullptr);

    // A background check now, then one a day; a second call does nothing.
    void start();

    QString availableVersion() const { return m_availableVersion; }
    // Whether mivra is the application in focus at this moment (unset: never).
    void setFocusCheck(std::function<bool()> inFocus) { m_inFocus = std::move(inFocus); }

    // The menu's row: with a known update, opens its page and ends the update session; otherwise
    // checks now and reports the outcome through userCheckFinished.
    Q_INVOKABLE void checkForUpdates();
    // A scheduled check (also run by `start`).
    QCoro::Task<void> backgroundCheck();
    // Ends the update session: the version is no longer offered.
    void endSession();
    // The offer of a scheduled check not yet shown ("mivra X is available."), handed over once:
    // the check may answer before anything can show it.
    QString takeOffer() { return std::exchange(m_offer, QString()); }

    // "2.10.0" is newer than "2.9.1"; missing parts count as 0.
    static bool isNewer(const QString &candidate, const QString &current);
    static std::optional<Release> parseFeed(const QByteArray &json);

    // Largest accepted feed, and most redirects followed to it.
    static constexpr qint64 maxFeedBytes = 64 * 1024;
    static constexpr int maxRedirects = 5;

Q_SIGNALS:
    void availableVersionChanged();
    // Asks the shell to open the release page (http/https only).
    void openReleasePage(const QUrl &url);
    // The answer to a user-initiated check: empty when an update was found and its page opened;
    // "mivra X is available." when it has no page to open.
    void userCheckFinished(const QString &message);
    // A scheduled check found a newer version while mivra had the focus: "mivra X is available."
    // The offer is kept until someone takes it (takeOffer).
    void updateOffered(const QString &message);

private:
    QCoro::Task<std::optional<Release>> fetch();
    QCoro::Task<void> userCheck();
    // Tells of a newer version: opens its page, or says its name when it has none.
    void offer(const QString &version, const QUrl &page);

    QString m_currentVersion;
    std::function<QUrl()> m_feedUrl;
    std::function<bool()> m_inFocus;
    // A child: it goes, ending a fetch under way, only once the fetch's pointer to this monitor
    // reads null.
    BoundedSession *m_session = nullptr;
    QTimer m_schedule;
    QString m_availableVersion;
    QUrl m_releaseUrl;
    QString m_offer;
};
