#pragma once

// The live screen's header: the session's title and start, who records it, how it was joined,
// and the summary's status chip ("Updating…", "Updated … ago"). It reads the recording engine
// and the signed-in user, and signals each part only when it may have changed: the status chip
// is read again with every tick of the clock but heard of only when its text moved. Main thread
// only.

#include "Auth/AuthManager.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class RecordingController;

class LiveHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The live screen's model owns its header.")
    Q_PROPERTY(QString titleText READ titleText NOTIFY headerChanged)
    Q_PROPERTY(QString startedText READ startedText NOTIFY headerChanged)
    Q_PROPERTY(bool hasAuthor READ hasAuthor NOTIFY headerChanged)
    Q_PROPERTY(QString authorName READ authorName NOTIFY headerChanged)
    Q_PROPERTY(QString authorInitials READ authorInitials NOTIFY headerChanged)
    Q_PROPERTY(QString authorPictureUrl READ authorPictureUrl NOTIFY headerChanged)
    Q_PROPERTY(bool scheduled READ scheduled NOTIFY headerChanged)
    Q_PROPERTY(bool joinedFromCall READ joinedFromCall NOTIFY headerChanged)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY headerChanged)
    Q_PROPERTY(QString aiStatusText READ aiStatusText NOTIFY aiStatusChanged)
    Q_PROPERTY(bool generating READ generating NOTIFY aiStatusChanged)
    Q_PROPERTY(QString summarySource READ summarySource CONSTANT)

public:
    explicit LiveHeaderModel(QObject *parent = nullptr);

    void setRecorder(RecordingController *recorder);
    void setAuth(AuthManager *auth);
    // How outside links are opened (the browser by default; tests watch).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    // The time "Updated … ago" is measured against (the wall clock by default).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    QString titleText() const;
    QString startedText() const;
    bool hasAuthor() const;
    QString authorName() const;
    QString authorInitials() const;
    QString authorPictureUrl() const;
    bool scheduled() const;
    bool joinedFromCall() const;
    bool canJoin() const;
    QString aiStatusText() const { return m_shownAiStatus; }
    bool generating() const { return m_shownGenerating; }
    QString summarySource() const { return QStringLiteral("Live summary"); }

    // Opens the call link in the browser (http and https only).
    Q_INVOKABLE void join();

Q_SIGNALS:
    void headerChanged();
    void aiStatusChanged();

private:
    void refreshAiStatus();
    QDateTime start() const;

    QPointer<RecordingController> m_recorder;
    QPointer<AuthManager> m_auth;
    QList<QMetaObject::Connection> m_connections;
    std::function<bool(const QUrl &)> m_openUrl;
    std::function<QDateTime()> m_now;
    QString m_shownAiStatus;
    bool m_shownGenerating = false;
};
