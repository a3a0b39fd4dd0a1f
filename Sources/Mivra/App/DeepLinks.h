#pragma once

// The roads into the main window from outside: links of the "mivra" scheme (a meeting by its
// public id, else the sign-in callback) and opening a meeting by its public id, which waits up to
// 5 s for a workspace, looks in the first page of meetings, then asks for the meeting itself and
// follows a merged meeting to the one it became (a chain that comes back to a meeting it left ends
// as "Meeting unavailable"). A newer opening or a workspace switch makes an older one drop its
// answer. A link brings the main window forward as it arrives; an opening never does later. Main
// thread only.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class APIClient;
class AuthManager;
class Navigator;
class WindowFocus;

class DeepLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's links are App.links.")
    // The alert of a meeting that could not be opened, shown by the window while set.
    Q_PROPERTY(bool unavailableShown READ unavailableShown NOTIFY unavailableChanged)
    Q_PROPERTY(QString unavailableMessage READ unavailableMessage NOTIFY unavailableChanged)
    Q_PROPERTY(QString unavailableDetail READ unavailableDetail NOTIFY unavailableChanged)
public:
    DeepLinks(APIClient *api, AuthManager *auth, Navigator *navigator, WindowFocus *focus,
              QObject *parent = nullptr);

    // "mivra://meeting/<uriId>" opens that meeting; any other link goes to the sign-in callback.
    Q_INVOKABLE void handleIncomingURL(const QUrl &url);
    // A link as the desktop handed it over: the sign-in callback checks its scheme as written.
    void handleIncomingURL(const QString &link);
    Q_INVOKABLE void openMeeting(const QString &uriId);
    // `mergedFrom`: the merged meetings that led here; a meeting among them is not opened again.
    void openMeeting(const QString &uriId, const QStringList &mergedFrom);
    // Drops the open meeting (and its drawer) first, then opens `uriId`.
    Q_INVOKABLE void replaceOpenedMeeting(const QString &uriId);

    bool unavailableShown() const { return !m_unavailableMessage.isEmpty(); }
    QString unavailableMessage() const { return m_unavailableMessage; }
    QString unavailableDetail() const { return m_unavailableDetail; }
    // "OK" on the alert.
    Q_INVOKABLE void dismissUnavailable();

    // For tests: the pause between looks for a workspace.
    void setOpenMeetingPollInterval(int ms) { m_pollMs = ms; }

Q_SIGNALS:
    // The window shows a "Meeting unavailable" alert.
    void meetingUnavailable(const QString &message, const QString &detail);
    void unavailableChanged();

private:
    void route(const QUrl &url, const QString &link);
    // `generation` is the opening it serves: only the newest opening shows its meeting.
    QCoro::Task<void> openMeetingTask(QString uriId, QStringList mergedFrom, quint64 generation);
    // The "Meeting unavailable" alert; a time waiting for `uriId` goes with its opening.
    void showUnavailable(const QString &uriId);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<Navigator> m_navigator;
    QPointer<WindowFocus> m_focus;
    int m_pollMs = 250;
    quint64 m_generation = 0;
    QString m_unavailableMessage;
    QString m_unavailableDetail;
};
