#pragma once

// The record menu's new online meetings: asks the service for a new Google Meet or Microsoft
// Teams link (GET "/calendar/generate-meet-url" or ".../generate-teams-url" with the system's
// time zone) and opens it in the browser. The application owns it, so a request outlives the menu
// that started it. One request at a time; a failure ends silently (a refused session reaches the
// account manager through the API client). Main thread only.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class APIClient;
class AuthManager;

class MeetingLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's meeting links are App.meetingLinks.")
    Q_PROPERTY(bool scheduling READ isScheduling NOTIFY schedulingChanged)
public:
    // Hands a link that passed the web-link check to the browser; false when it could not.
    using Opener = std::function<bool(const QUrl &link)>;

    MeetingLinks(APIClient *api, AuthManager *auth, Opener opener, QObject *parent = nullptr);

    bool isScheduling() const { return m_scheduling; }

    // Google Meet when `google`, else Microsoft Teams.
    Q_INVOKABLE void schedule(bool google);
    // Forgets a running request (the menu closed); its answer is still opened when it comes.
    Q_INVOKABLE void reset() { setScheduling(false); }

Q_SIGNALS:
    void schedulingChanged();
    // A request ended: `opened` tells whether a link went to the browser.
    void finished(bool opened);

private:
    QCoro::Task<> run(bool google, QString timeZone, quint64 generation);
    void setScheduling(bool scheduling);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    Opener m_opener;
    bool m_scheduling = false;
    quint64 m_generation = 0;
};
