// The roads into the main window: links of the "mivra" scheme, opening a meeting by its public
// id, bringing the window forward, the keyboard shortcuts, and detected calls.

#include "API/APIClient.h"
#include "AppState.h"
#include "Auth/AuthManager.h"
#include "DesktopPrefs.h"
#include "MeetingInviteRules.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QWindow>

Q_LOGGING_CATEGORY(lcShortcuts, "mivra.shortcuts")
Q_LOGGING_CATEGORY(lcLinks, "mivra.links")

namespace {

// The record that open() expects. A missing call link becomes an empty string, so the key is there
// either way.
QVariant meetingRecord(const Review &review)
{
    return QVariantMap{{QStringLiteral("id"), QVariant(review.id)},
                       {QStringLiteral("uriId"), review.uriId},
                       {QStringLiteral("title"), review.displayTitle()},
                       {QStringLiteral("status"), ReviewStatuses::rawValue(review.status)},
                       {QStringLiteral("callUrl"), review.callUrl.value_or(QString())}};
}

double uptimeSeconds()
{
    // Starts on the first call, not at program start, so only differences between two readings
    // mean anything. Changes to the system clock do not move it.
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(clock.elapsed()) / 1000.0;
}

} // namespace

void AppState::handleIncomingURL(const QUrl &url)
{
    if (url.host() != QLatin1String("meeting")) {
        m_auth->handleCallback(url);
    } else {
        const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            openMeeting(parts.first());
    }
    focusMainWindow(true);
}

void AppState::openMeeting(const QString &uriId)
{
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped.
    openMeetingTask(uriId);
}

// Empties the page and its panel while the new meeting loads. The remembered sidebar state is left
// alone, as open() will normally enter a focus page again.
void AppState::replaceOpenedMeeting(const QString &uriId)
{
    m_openedMeeting = QVariant();
    m_meetingPanel = QVariant();
    Q_EMIT navigationChanged();
    Q_EMIT meetingPanelChanged();
    openMeetingTask(uriId);
}

// Tries the team's review list first, then fetches the single meeting, and follows a redirect if
// it was merged into another. The id is taken by value because the coroutine outlives the caller's
// reference.
QCoro::Task<void> AppState::openMeetingTask(QString uriId)
{
    QPointer<AppState> self(this);
    // A link can arrive before the session has a team. At the default 250 ms, 20 sleeps wait about
    // 5 seconds; after that the task ends silently.
    for (int sleeps = 0; !m_auth->activeTeamId() && sleeps < 20; ++sleeps) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_openMeetingPollMs));
        // This object may be deleted during any suspension, so the guard is tested after each wait
        // before a member is touched.
        if (!self)
            co_return;
    }
    const std::optional<QString> teamId = m_auth->activeTeamId();
    if (!teamId)
        co_return;
    focusMainWindow(true);

    try {
        const ReviewsPage page = co_await m_api->listReviews(*teamId);
        if (!self)
            co_return;
        for (const Review &review : page.reviews) {
            if (review.uriId == uriId) {
                open(meetingRecord(review));
                co_return;
            }
        }
    } catch (...) {
        // The list is only a shortcut; the meeting itself is fetched next.
    }
    if (!self)
        co_return;

    std::optional<QString> canonical;
    bool failed = false;
    try {
        const ReviewDetail detail = co_await m_api->getReview(*teamId, uriId);
        if (!self)
            co_return;
        open(meetingRecord(Review::fromDetail(detail)));
        co_return;
    } catch (const MergedReviewRedirectError &redirect) {
        // Kept for after the try block, where the guard is tested first: an exception, too, can
        // arrive after a suspension.
        canonical = redirect.canonicalReviewUriId;
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (canonical) {
        // An empty target or the same id would gain nothing or loop, so neither is followed.
        // Otherwise a fresh task starts from the list again with the new id.
        if (!canonical->isEmpty() && *canonical != uriId)
            openMeetingTask(*canonical);
        co_return;
    }
    if (failed)
        Q_EMIT meetingUnavailable(QStringLiteral("Meeting unavailable"),
                                  QStringLiteral("This meeting may be private, deleted, or in "
                                                 "another workspace."));
}

// Collects the windows that could be the main one, then prefers a visible one over a minimized
// one. The opener runs only when no candidate is left.
void AppState::focusMainWindow(bool closingDuplicates)
{
    QList<QWindow *> candidates;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // Menus, pop-ups, tool panels (the overlay) and small windows are never the main window.
        const Qt::WindowType type = window->type();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        if (window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
            continue;
        // Both limits must be met: 399 by 600 is skipped, 400 by 300 counts.
        if (window->width() < 400 || window->height() < 300)
            continue;
        // A hidden window that is not minimized does not count, so if it is the only one, the
        // opener below runs.
        if (!window->isVisible() && window->windowState() != Qt::WindowMinimized)
            continue;
        candidates.append(window);
    }
    if (!candidates.isEmpty()) {
        QWindow *target = nullptr;
        for (QWindow *window : candidates) {
            if (window->isVisible() && window->windowState() != Qt::WindowMinimized) {
                target = window;
                break;
            }
        }
        if (!target) {
            for (QWindow *window : candidates) {
                if (window->windowState() == Qt::WindowMinimized) {
                    target = window;
                    break;
                }
            }
        }
        if (!target)
            target = candidates.first();
        // A minimized window is restored before it is raised and asked for focus.
        if (target->windowState() == Qt::WindowMinimized)
            target->showNormal();
        target->raise();
        target->requestActivate();
        if (closingDuplicates) {
            for (QWindow *window : candidates) {
                if (window != target)
                    window->close();
            }
        }
        return;
    }
    if (!m_openMainWindow)
        return;
    // The gate compares times in seconds, so a burst of requests does not open several windows.
    // mainWindowAppeared() reports back to this same gate.
    if (m_mainWindowGate.beginOpening(uptimeSeconds()))
        m_openMainWindow();
}

// ---- keyboard shortcuts ----

namespace {

// Installed on the application, it sees the events of the windows and of the items inside them.
// Returning true swallows the key, so the focused item never gets it; false lets it travel on.
class ShortcutFilter : public QObject {
public:
    explicit ShortcutFilter(AppState *app) : QObject(app), m_app(app) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acting only on the window's copy of a key press keeps one press from being handled again
        // when it is passed to an item.
        if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow *>(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Other flags, such as the keypad one, are masked out so that they do not spoil the exact
        // comparison below.
        const Qt::KeyboardModifiers mods =
            key->modifiers() &
            (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (mods & (Qt::ControlModifier | Qt::MetaModifier))
            qCInfo(lcShortcuts, "keyDown code=%u flags=%u", key->nativeScanCode(),
                   uint(key->modifiers()));
        // Exactly one of the two modifiers must be held: Ctrl+K passes, Ctrl+Shift+K and
        // Ctrl+Super+K do not.
        if (!m_app || (mods != Qt::ControlModifier && mods != Qt::MetaModifier))
            return false;
        auto *window = static_cast<QWindow *>(watched);
        // Floating panels (the in-meeting overlay) keep their keys.
        if (window->type() == Qt::Tool || window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return false;
        switch (key->key()) {
        case Qt::Key_J:
            m_app->toggleAskDock();
            return true;
        case Qt::Key_K: {
            QObject *focus = QGuiApplication::focusObject();
            // Text fields keep Ctrl+K for themselves, except the Ask composer, where it still
            // opens the search. The classes are tested by name because Qt Quick keeps their
            // headers private.
            const bool textField =
                focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
            if (textField && focus->objectName() != QLatin1String("askComposer"))
                return false;
            // showSearch has no setter method; writing the property also emits its change signal.
            m_app->setProperty("showSearch", true);
            return true;
        }
        case Qt::Key_Comma:
            m_app->openAccountSettings(QStringLiteral("details"));
            return true;
        default:
            return false;
        }
    }

private:
    QPointer<AppState> m_app;
};

} // namespace

void AppState::installShortcuts()
{
    // A second filter would see each key press too, and toggle the dock twice. Without an
    // application object nothing is installed, and a later call can try again.
    if (m_shortcutFilter || !qApp)
        return;
    m_shortcutFilter = new ShortcutFilter(this);
    qApp->installEventFilter(m_shortcutFilter);
}

// ---- detected calls ----

void AppState::meetingDetected(const DetectedMeeting &meeting)
{
    // The call is dropped, not queued for a later sign-in or for the end of the recording.
    if (!m_auth->isSignedIn() || isRecordingBusy())
        return;
    const auto platform = [&] {
        switch (meeting.platform) {
        case DetectedMeeting::Platform::googleMeet:
            return DesktopPrefs::Platform::GoogleMeet;
        case DetectedMeeting::Platform::teams:
            return DesktopPrefs::Platform::Teams;
        case DetectedMeeting::Platform::zoom:
            return DesktopPrefs::Platform::Zoom;
        case DetectedMeeting::Platform::slack:
            return DesktopPrefs::Platform::Slack;
        }
        // Reached only by a value outside the enumerators above; it keeps each path returning
        // something.
        return DesktopPrefs::Platform::Zoom;
    }();
    if (!DesktopPrefs::shared().notifies(platform))
        return;
    Q_EMIT meetingPromptRequested(meeting, QString());
}

// The details are set before "start" is invoked, so the recorder has them when it begins. Without
// a recorder the page still opens.
void AppState::recordDetectedMeeting(const DetectedMeeting &meeting)
{
    if (m_recorder) {
        m_recorder->setProperty("title", meeting.windowTitle);
        m_recorder->setProperty("callUrl", meeting.callUrl.value_or(QString()));
        m_recorder->setProperty("captureSystemAudio", true);
    }
    openRecorder();
    focusMainWindow(false);
    if (m_recorder)
        QMetaObject::invokeMethod(m_recorder, "start");
}

// Confirms the matching calendar event if there is one, and otherwise uses the call link. Failures
// are thrown to whoever awaits the task; the meeting is taken by value because it is read after
// suspensions.
QCoro::Task<void> AppState::inviteBot(DetectedMeeting meeting)
{
    QPointer<AppState> self(this);
    const std::optional<QString> teamId = m_auth->activeTeamId();
    if (!teamId)
        throw MeetingInviteError(MeetingInviteError::Kind::NoTeam);
    APIClient *api = m_api;
    std::exception_ptr earlier;
    try {
        const QList<CalendarEvent> events = co_await api->calendarEvents(std::nullopt, 500);
        if (const auto event = MeetingInviteRules::matchingCalendarEvent(
                meeting, events, QDateTime::currentDateTimeUtc())) {
            co_await api->confirmCalendarEvent(event->id, *teamId);
            // Ends here so that the notetaker is not sent a second time through the link.
            co_return;
        }
    } catch (...) {
        // C++ forbids co_await inside a handler, so the error is kept and the link is tried
        // outside. It is rethrown only when there is no link at all; if the link works, the
        // calendar error is dropped.
        earlier = std::current_exception();
    }
    // No event matched, or the calendar road failed: send the notetaker to the link itself.
    if (earlier && !meeting.callUrl)
        std::rethrow_exception(earlier);
    // Covers no event and no link, and also a link that is present but empty, even after a
    // calendar error.
    if (!meeting.callUrl || meeting.callUrl->isEmpty())
        throw MeetingInviteError(MeetingInviteError::Kind::NoMeetingLink);
    co_await api->inviteBot(*teamId, meeting.windowTitle, *meeting.callUrl);
}
