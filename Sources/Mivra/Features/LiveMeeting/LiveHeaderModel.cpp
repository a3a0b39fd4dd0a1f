/*
 * Derives the live screen's header from the recorder and the signed-in user. Most texts are
 * computed on each read, and headerChanged only tells the view to read them again. The summary
 * status works differently: refreshAiStatus() computes it, keeps the text and the generating flag,
 * and the getters return those kept values, so whatever affects the status has to lead to that
 * call.
 */
#include "LiveHeaderModel.h"

#include "Features/LiveMeeting/LiveMeetingRules.h"
#include "Look/Colors.h"
#include "Recorder/RecorderLiveFeeds.h"
#include "Recorder/RecordingController.h"

#include <QDesktopServices>
#include <QLocale>

using namespace Qt::StringLiterals;

LiveHeaderModel::LiveHeaderModel(QObject *parent)
    : QObject(parent), m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_now([] { return QDateTime::currentDateTime(); })
{
    // Gives the chip its text before a recorder is set. It calls m_now, which the initializer list
    // has already filled.
    refreshAiStatus();
}

void LiveHeaderModel::setRecorder(RecordingController *recorder)
{
    // The connections come from three senders (recorder, clock and summary), so they are kept in a
    // list and dropped one by one. Setting the same recorder again therefore does not double them.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_recorder = recorder;
    if (recorder) {
        auto header = [this] { emit headerChanged(); };
        const LiveSummaryModel *summary = recorder->liveFeeds()->summary();
        m_connections = {
            connect(recorder, &RecordingController::sessionChanged, this, header),
            connect(recorder, &Recorder::pausedChanged, this, header),
            connect(recorder, &Recorder::titleChanged, this, header),
            connect(recorder, &Recorder::callUrlChanged, this, header),
            connect(recorder, &Recorder::attachedMeetingChanged, this, header),
            connect(recorder->clock(), &RecordingClockModel::elapsedSecondsChanged, this,
                    &LiveHeaderModel::refreshAiStatus),
            connect(summary, &LiveSummaryModel::statusChanged, this,
                    &LiveHeaderModel::refreshAiStatus),
            connect(summary, &LiveSummaryModel::updatedAtChanged, this,
                    &LiveHeaderModel::refreshAiStatus),
        };
    }
    emit headerChanged();
    refreshAiStatus();
}

void LiveHeaderModel::setAuth(AuthManager *auth)
{
    if (auth == m_auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth)
        connect(m_auth, &AuthManager::userChanged, this, &LiveHeaderModel::headerChanged);
    emit headerChanged();
}

// Without a start time the present moment stands in, so the title's prefix and the date follow the
// current time until the recording has started.
QDateTime LiveHeaderModel::start() const
{
    return m_recorder && m_recorder->startedAt() ? *m_recorder->startedAt() : m_now();
}

QString LiveHeaderModel::titleText() const
{
    const QString title = m_recorder ? LiveMeetingRules::sessionTitle(
                                           m_recorder->attachedMeetingTitle(), m_recorder->title())
                                     : LiveMeetingRules::sessionTitle({}, {});
    return LiveMeetingRules::titlePrefix(start()) + u" - "_s + title;
}

QString LiveHeaderModel::startedText() const
{
    return LiveMeetingRules::startedDate(start().toLocalTime(), QLocale());
}

bool LiveHeaderModel::hasAuthor() const
{
    return m_auth && m_auth->user().has_value();
}

QString LiveHeaderModel::authorName() const
{
    return hasAuthor() ? m_auth->user()->displayName() : u"Unknown recorder"_s;
}

QString LiveHeaderModel::authorInitials() const
{
    if (!hasAuthor())
        return u"?"_s;
    const AuthUser &user = *m_auth->user();
    return Look::initialsFor(user.firstName.value_or(QString()), user.lastName.value_or(QString()),
                             user.email);
}

// A missing, empty or malformed picture address gives an empty string.
QString LiveHeaderModel::authorPictureUrl() const
{
    if (!hasAuthor())
        return {};
    const QUrl url(m_auth->user()->pictureUrl.value_or(QString()));
    return url.isValid() && !url.isEmpty() ? url.toString() : QString();
}

bool LiveHeaderModel::scheduled() const
{
    return m_recorder && m_recorder->attachedToScheduledMeeting();
}

// Looks only for a link that is not blank, while canJoin() also needs joinLink() to accept it. A
// link that is neither http nor https can thus count as joined from a call and still not be
// openable.
bool LiveHeaderModel::joinedFromCall() const
{
    return m_recorder && !m_recorder->callUrl().trimmed().isEmpty();
}

bool LiveHeaderModel::canJoin() const
{
    return m_recorder && LiveMeetingRules::joinLink(m_recorder->callUrl()).has_value();
}

void LiveHeaderModel::join()
{
    if (!m_recorder)
        return;
    // Checks the link again at the click instead of relying on canJoin(), as the call's address
    // may have changed since the view last read it.
    if (const std::optional<QUrl> link = LiveMeetingRules::joinLink(m_recorder->callUrl()))
        m_openUrl(*link);
}

void LiveHeaderModel::refreshAiStatus()
{
    const LiveSummaryModel *summary = m_recorder ? m_recorder->liveFeeds()->summary() : nullptr;
    const bool generating = summary && summary->status() == LiveSummaryModel::Status::Generating;
    const QString text = LiveMeetingRules::aiStatusLabel(
        generating, summary ? summary->updatedAt() : std::nullopt, m_now());
    // Both values are compared because both properties share one signal; a tick that leaves text
    // and flag as they were sends nothing.
    if (text == m_shownAiStatus && generating == m_shownGenerating)
        return;
    m_shownAiStatus = text;
    m_shownGenerating = generating;
    emit aiStatusChanged();
}
