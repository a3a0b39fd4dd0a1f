/*
 * Holds the live screen's summary style and sends a picked one to the service. A pick is shown
 * before the request starts, and the saving flag turns away further picks until send has its
 * answer and either keeps the style or restores the previous one.
 */
#include "LiveStylePicker.h"

#include "API/MeetingsApi.h"
#include "MivraMeetingSettings/MeetingSettings.h"

LiveStylePicker::LiveStylePicker(QObject *parent) : StylePickerModel(parent) {}

void LiveStylePicker::setServices(APIClient *api, AuthManager *auth)
{
    m_api = api;
    m_auth = auth;
}

void LiveStylePicker::setReviewUriId(const QString &id)
{
    if (id == m_reviewUriId)
        return;
    m_reviewUriId = id;
    if (!hasMeeting())
        close();
    emit changed();
}

void LiveStylePicker::choose(const QString &value)
{
    close();
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    // The menu is already closed by now, so a pick turned away here still dismisses it.
    if (!hasMeeting() || !team || !m_api || value == m_style || m_saving)
        return;
    const QString previous = m_style;
    m_style = value;
    m_saving = true;
    emit changed();
    emit listChanged();
    send(*team, m_reviewUriId, value, previous);
}

QCoro::Task<> LiveStylePicker::send(QString team, QString reviewUriId, QString style,
                                    QString previous)
{
    QPointer<LiveStylePicker> self(this);
    ReviewEditPayload payload;
    payload.style = style;
    bool ok = true;
    try {
        co_await m_api->meetings().editReview(team, reviewUriId, payload);
    } catch (...) {
        ok = false;
    }
    // The picker may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    if (!ok)
        m_style = previous;
    m_saving = false;
    emit changed();
    emit listChanged();
}
