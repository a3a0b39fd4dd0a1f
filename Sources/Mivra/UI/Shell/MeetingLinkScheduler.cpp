/*
 * Runs a meeting link request as a coroutine and passes the link to an opener. schedule() raises
 * the scheduling flag and gives run() copies of the fetcher and opener, which all schedulers
 * share. run() awaits the answer, opens the link, reports a refused session, then lowers the flag
 * and emits finished. A fetcher has to be set before schedule() can yield a link.
 */
#include "UI/Shell/MeetingLinkScheduler.h"

#include "UI/Shell/Logic/ShellRules.h"
#include "UI/Shell/ShellLogic.h"

#include <QLoggingCategory>
#include <QTimeZone>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {
MeetingLinkScheduler::Fetcher &sharedFetcher()
{
    static MeetingLinkScheduler::Fetcher fetcher;
    return fetcher;
}
MeetingLinkScheduler::Opener &sharedOpener()
{
    static MeetingLinkScheduler::Opener opener = [](const QString &link) {
        return ShellLogic::openWebLink(link);
    };
    return opener;
}
} // namespace

MeetingLinkScheduler::MeetingLinkScheduler(QObject *parent) : QObject(parent) {}

void MeetingLinkScheduler::setFetcher(Fetcher fetcher)
{
    sharedFetcher() = std::move(fetcher);
}

void MeetingLinkScheduler::setOpener(Opener opener)
{
    sharedOpener() = std::move(opener);
}

void MeetingLinkScheduler::setAuth(QObject *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    emit authChanged();
}

void MeetingLinkScheduler::setScheduling(bool scheduling)
{
    if (m_scheduling == scheduling)
        return;
    m_scheduling = scheduling;
    emit schedulingChanged();
}

void MeetingLinkScheduler::schedule(bool google)
{
    if (m_scheduling)
        return;
    setScheduling(true);
    const QString timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    run(this, m_auth, sharedFetcher(), sharedOpener(), google, timeZone);
}

// Parameters are values so that the coroutine keeps its own copies across the await. Both
// QPointers turn null if their object is destroyed meanwhile, hence the tests before use.
QCoro::Task<> MeetingLinkScheduler::run(QPointer<MeetingLinkScheduler> self, QPointer<QObject> auth,
                                        Fetcher fetcher, Opener opener, bool google,
                                        QString timeZone)
{
    Outcome outcome;
    if (fetcher) {
        try {
            outcome = co_await fetcher(google, timeZone);
        } catch (...) {
            // Any other failure ends silently: nothing opens, nothing is shown.
            outcome = {};
        }
    } else {
        // The outcome stays empty, so the code below still lowers the flag and emits
        // finished(false).
        qCWarning(lcShell) << "no meeting link service configured";
    }
    bool opened = false;
    // Only a web page goes to the browser; anything else the service might answer is dropped.
    if (outcome.link && ShellRules::isOpenableWebLink(QUrl(*outcome.link)))
        opened = opener && opener(*outcome.link);
    if (outcome.sessionRejected && auth)
        QMetaObject::invokeMethod(auth, "sessionRejected");
    if (self) {
        // Lowered before finished is emitted, so a handler of that signal can call schedule()
        // again at once.
        self->setScheduling(false);
        emit self->finished(opened);
    }
}
