#pragma once

// The live screen's summary style: the style the header shows (a new screen starts at
// "general"), changed at once when the user picks one and put back silently when the service
// refuses it. One change at a time; nothing is sent before the recording's meeting exists.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "UI/MeetingPickers/StylePickerModel.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class LiveStylePicker : public StylePickerModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The live screen's model owns its style picker.")
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool hasMeeting READ hasMeeting NOTIFY changed)
public:
    explicit LiveStylePicker(QObject *parent = nullptr);

    void setServices(APIClient *api, AuthManager *auth);
    // The recording's meeting; empty until the service made it.
    void setReviewUriId(const QString &id);
    bool hasMeeting() const { return !m_reviewUriId.isEmpty(); }
    bool saving() const { return m_saving; }

    QString currentStyle() const override { return m_style; }
    bool canChange() const override { return hasMeeting() && !m_saving; }
    void choose(const QString &value) override;
    // The live screen finds a style by its value too ("1-1", "tm").
    bool searchesValues() const override { return true; }

private:
    QCoro::Task<> send(QString team, QString reviewUriId, QString style, QString previous);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QString m_reviewUriId;
    QString m_style = QStringLiteral("general");
    bool m_saving = false;
};
