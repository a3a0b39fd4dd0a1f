/*
 * Runs passes in an endless loop with a pause between them. While someone is signed in, a pass
 * brings the calendar reminders up to date and then reports meetings the notetaker failed to join,
 * each if its preference is on. Both jobs remember what AppNotifier accepted, so a later pass
 * neither repeats it nor forgets what was refused. The notifier may be destroyed during any wait,
 * so each coroutine checks a QPointer to it before using its members again.
 */
#include "Notifications/BackgroundNotifier.h"

#include "API/CalendarApi.h"
#include "API/MeetingsApi.h"
#include "Auth/AuthManager.h"
#include "MivraModelText/ModelText.h"
#include "Notifications/AppNotifier.h"
#include "Preferences/DesktopPrefs.h"
#include "UI/Kit/Logic/LocaleDates.h"

#include <QCoro/QCoroTimer>

namespace {
// Five minutes, the same figure the reminder's title states; change both together.
constexpr qint64 kLeadSeconds = 300;

// Lowercases the rest of each word too, so "video CALL" becomes "Video Call". The rest starts
// after first.size() code units, because one character can take more than one.
QString capitalizedWords(const QString &text)
{
    QStringList words = text.split(u' ');
    for (QString &word : words) {
        const QString first = ModelText::firstCharacters(word, 1);
        word = first.toUpper() + word.mid(first.size()).toLower();
    }
    return words.join(u' ');
}
} // namespace

BackgroundNotifier::BackgroundNotifier(APIClient *api, AuthManager *auth, QObject *parent)
    : QObject(parent), m_api(api), m_auth(auth)
{
}

DesktopPrefs &BackgroundNotifier::prefs() const
{
    return m_prefs ? *m_prefs : DesktopPrefs::shared();
}

void BackgroundNotifier::start()
{
    if (m_started)
        return;
    m_started = true;
    // The returned task is dropped on purpose of nothing else needing it: a QCoro task starts at
    // once and goes on without a holder, until loop() finds the notifier gone.
    loop();
}

QCoro::Task<void> BackgroundNotifier::loop()
{
    QPointer<BackgroundNotifier> self(this);
    while (self) {
        co_await runPass();
        if (!self)
            co_return;
        Q_EMIT passFinished();
        // The pause starts when a pass has ended, so two passes never overlap, however long the
        // requests take.
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_pauseMs));
    }
}

QCoro::Task<void> BackgroundNotifier::runPass()
{
    QPointer<BackgroundNotifier> self(this);
    if (!m_auth || !m_auth->isSignedIn())
        co_return;
    // Preferences are read in each pass, so a change takes effect at the next one without a
    // restart.
    if (prefs().eventReminders())
        co_await remindUpcomingEvents();
    if (self && prefs().notifyBotJoinFailures())
        co_await reportBotJoinFailures();
}

// Joins the parts that are known with a middle dot. An event with both times, the platform
// "video-call" and 3 attendees gives the time range, "Video Call" and "3 attendees". An end that
// is not after the start is left out, as is a count below 2, and `conferenceSolution` wins over
// `meetingPlatform`.
QString BackgroundNotifier::reminderBody(const CalendarEvent &event)
{
    QStringList parts;
    if (event.start) {
        QString times = Kit::shortTime(event.start->date().toLocalTime().time());
        if (event.end && event.end->date() > event.start->date())
            times +=
                QStringLiteral(" \u2013 ") + Kit::shortTime(event.end->date().toLocalTime().time());
        parts << times;
    }
    QString platform;
    if (event.conferenceSolution)
        platform = *event.conferenceSolution;
    else if (event.meetingPlatform)
        platform = capitalizedWords(QString(*event.meetingPlatform).replace(u'-', u' '));
    if (!platform.isEmpty())
        parts << platform;
    if (event.attendees && event.attendees->size() >= 2)
        parts << QStringLiteral("%1 attendees").arg(event.attendees->size());
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Works out when each reminder is due and schedules those not yet accepted for that time. For a
// 10:00 meeting that is 09:55: seen at 09:40 the reminder is queued, first seen at 09:57 it is
// posted at once as "starting soon". If the meeting moves to 10:30, the due time becomes 10:25,
// differs from the recorded one, and the reminder is scheduled again under the same id.
QCoro::Task<void> BackgroundNotifier::remindUpcomingEvents()
{
    QPointer<BackgroundNotifier> self(this);
    QList<CalendarEvent> events;
    try {
        events = co_await m_api->calendar().calendarEvents(true, 15);
    } catch (...) {
        events.clear(); // a failed request counts as no upcoming events
    }
    if (!self)
        co_return;
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    QSet<QString> seen;
    QSet<QString> keep;
    for (const CalendarEvent &event : events) {
        // A skipped event enters neither set, so its record is dropped below and a reminder still
        // waiting for it is withdrawn.
        if (event.allDay.value_or(false) || !event.start || event.start->date() <= now)
            continue;
        const QString id = QStringLiteral("event-") + event.id;
        const QDateTime fireAt = event.start->date().addSecs(-kLeadSeconds);
        seen.insert(event.id);
        // Must come before the check for an unchanged time, or reminders queued by an earlier pass
        // would be withdrawn at the end.
        keep.insert(id);
        // An unknown event yields an invalid QDateTime, which never equals a real due time.
        if (m_scheduledEventReminders.value(event.id) == fireAt)
            continue;
        QHash<QString, QString> info;
        if (event.hangoutLink && !event.hangoutLink->isEmpty())
            info.insert(QStringLiteral("joinUrl"), *event.hangoutLink);
        if (event.reviewUriId)
            info.insert(QStringLiteral("meetingUriId"), *event.reviewUriId);
        const bool ahead = fireAt > now;
        const bool accepted = co_await AppNotifier::shared().schedule(
            id,
            ahead ? QStringLiteral("Meeting in 5 minutes")
                  : QStringLiteral("Meeting starting soon"),
            event.displayTitle(), reminderBody(event),
            info.contains(QStringLiteral("joinUrl")) ? QStringLiteral("EVENT_REMINDER_JOIN")
                                                     : QStringLiteral("EVENT_REMINDER"),
            info, ahead ? fireAt : QDateTime());
        if (!self)
            co_return;
        if (accepted)
            m_scheduledEventReminders.insert(event.id, fireAt);
    }
    // Forgetting events that left the list keeps the map small and lets one that returns be
    // scheduled anew.
    for (auto it = m_scheduledEventReminders.begin(); it != m_scheduledEventReminders.end();) {
        if (seen.contains(it.key()))
            ++it;
        else
            it = m_scheduledEventReminders.erase(it);
    }
    co_await AppNotifier::shared().removeEventReminders(keep);
}

// Compares the failed meetings of the active workspace with those already known. The known set
// belongs to one workspace and is replaced when another becomes active. Otherwise ids are only
// added, so a meeting is reported at most once while that workspace stays active. A failed request
// changes nothing.
QCoro::Task<void> BackgroundNotifier::reportBotJoinFailures()
{
    QPointer<BackgroundNotifier> self(this);
    if (!m_auth)
        co_return;
    const std::optional<QString> teamId = m_auth->activeTeamId();
    if (!teamId)
        co_return;
    ReviewsPage page;
    try {
        page = co_await m_api->meetings().listReviews(*teamId);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    QSet<QString> failed;
    for (const Review &review : page.reviews) {
        if (review.status == ReviewStatus::failed)
            failed.insert(review.id);
    }
    if (m_seededTeamId != teamId) {
        // The first look at this workspace: what already failed is not news.
        m_seededTeamId = teamId;
        m_knownFailedReviewIds = failed;
        co_return;
    }
    for (const Review &review : page.reviews) {
        if (review.status != ReviewStatus::failed || m_knownFailedReviewIds.contains(review.id))
            continue;
        QString title = review.title.value_or(QString()).trimmed();
        if (title.isEmpty())
            title = QStringLiteral("Untitled meeting");
        QHash<QString, QString> info;
        info.insert(QStringLiteral("meetingUriId"), review.uriId);
        // The "botfail-" prefix keeps this notification out of reach of removeEventReminders.
        const bool accepted = co_await AppNotifier::shared().schedule(
            QStringLiteral("botfail-") + review.id, QStringLiteral("Notetaker couldn't join"),
            title,
            QStringLiteral(
                "The notetaker couldn't get into the call. Open the meeting for details."),
            QStringLiteral("BOT_JOIN_FAILED"), info, QDateTime());
        if (!self)
            co_return;
        // A refused notification stays unknown, so the next pass offers it again if the meeting is
        // still listed as failed.
        if (accepted)
            m_knownFailedReviewIds.insert(review.id);
    }
}
