#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Asks the service for a new Google Meet or Microsoft Teams link and opens it in the browser.
// At most one request runs per scheduler; the request outlives the menu that started it, so a
// rejected session still reaches the account manager after the menu has closed.
class APIClient;

class MeetingLinkScheduler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool scheduling READ isScheduling NOTIFY schedulingChanged)
    // The account manager; its sessionRejected() runs when the service refuses the session.
    Q_PROPERTY(QObject *auth READ auth WRITE setAuth NOTIFY authChanged)
public:
    struct Outcome {
        std::optional<QString> link; // the new meeting link; none when the request failed
        bool sessionRejected = false;
    };
    // Fetches a link for the given time zone: Google Meet when `google`, else Microsoft Teams.
    using Fetcher = std::function<QCoro::Task<Outcome>(bool google, QString timeZone)>;
    // Opens a link that passed the web-link check.
    using Opener = std::function<bool(const QString &link)>;

    explicit MeetingLinkScheduler(QObject *parent = nullptr);

    // The application sets the fetcher once, on top of its API client.
    static void setFetcher(Fetcher fetcher);
    // Asks the service through `api`: GET "/calendar/generate-meet-url" or
    // ".../generate-teams-url".
    static Fetcher serviceFetcher(APIClient *api);
    static void setOpener(Opener opener);

    bool isScheduling() const { return m_scheduling; }
    QObject *auth() const { return m_auth; }
    void setAuth(QObject *auth);

    Q_INVOKABLE void schedule(bool google);
    // Forgets a running request; its answer is still opened or reported when it comes.
    Q_INVOKABLE void reset() { setScheduling(false); }

signals:
    void schedulingChanged();
    void authChanged();
    // The request ended: `opened` tells whether a link went to the browser.
    void finished(bool opened);

private:
    static QCoro::Task<> run(QPointer<MeetingLinkScheduler> self, QPointer<QObject> auth,
                             Fetcher fetcher, Opener opener, bool google, QString timeZone);
    void setScheduling(bool scheduling);

    bool m_scheduling = false;
    QPointer<QObject> m_auth;
};
