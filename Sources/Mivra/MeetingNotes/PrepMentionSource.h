#pragma once

// The @-mention candidates of the notes editor: the people of the active workspace and up to 12 of
// its meetings that are ready or in a call, loaded once per workspace. Each candidate is a map
// {kind: "person" | "meeting", label, detail, insertion}, as the kit's Markdown editor reads them.

#include "API/Models/Ask.h"
#include "API/Models/Review.h"

#include "API/APIClient.h"
#include "Auth/AuthManager.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PrepMentionSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY apiChanged)
    Q_PROPERTY(AuthManager *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY candidatesChanged)
public:
    static constexpr int maxMeetings = 12;

    explicit PrepMentionSource(QObject *parent = nullptr);

    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);
    AuthManager *auth() const { return m_auth; }
    void setAuth(AuthManager *auth);
    const QVariantList &candidates() const { return m_candidates; }
    const std::optional<QString> &loadedTeamId() const { return m_loadedTeamId; }

    // Loads the active workspace's candidates unless they are loaded or loading already. Failed
    // requests give no candidates of their kind and are not tried again for that workspace.
    QCoro::Task<void> load();
    Q_INVOKABLE void refresh() { load(); }

    static QVariantMap personCandidate(const AskPerson &person);
    // `dashboard` is the service's web origin the meeting's address starts with.
    static QVariantMap meetingCandidate(const Review &review, const QString &dashboard);

Q_SIGNALS:
    void apiChanged();
    void authChanged();
    void candidatesChanged();

private:
    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QVariantList m_candidates;
    std::optional<QString> m_loadedTeamId;
    // Counts loads: only the newest one's answers are shown.
    quint64 m_loadGeneration = 0;
};
