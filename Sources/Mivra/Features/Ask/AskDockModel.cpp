// The dock's state: opening and closing, width, scope and the page's meeting, the hand-over of a
// question, the launcher's text and the scope picker's rows; the chat and the context as parts.

#include "Features/Ask/AskDockModel.h"

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Contracts/LinkOpener.h"
#include "Contracts/Navigator.h"
#include "MivraAskText/AskLabels.h"
#include "MivraModelText/ModelText.h"
#include "Preferences/UserDefaults.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kOpenKey = u"mivraAskDockOpen"_s;
const QString kWidthKey = u"mivraAskDockWidth"_s;
const QString kPrivacyKey = u"mivraAskDockPrivacyDismissed"_s;

} // namespace

AskDockModel::AskDockModel(APIClient *api, AuthManager *auth, Navigator *navigator,
                           LinkOpener *links, UserDefaults &defaults, QObject *parent)
    : AskDock(parent), m_api(api), m_auth(auth), m_navigator(navigator), m_links(links),
      m_defaults(defaults), m_chat(new AskChatModel(api, auth, this)),
      m_context(new AskContextModel(api, auth, this))
{
    m_open = m_defaults.boolean(kOpenKey).value_or(false);
    const double stored = m_defaults.number(kWidthKey).value_or(0);
    m_width = std::isfinite(stored) && stored > 0 ? stored : double(kDefaultWidth);
    m_privacyDismissed = m_defaults.boolean(kPrivacyKey).value_or(false);

    m_mentionTimer.setSingleShot(true);
    m_mentionTimer.setInterval(kMentionWaitMs);
    connect(&m_mentionTimer, &QTimer::timeout, this, [this] {
        if (const std::optional<QString> team = teamId())
            runMentionSearch(*team, m_mentionQuery, m_mentionGeneration);
    });
    // A question handed over is asked once the dock has it, after the opening settled.
    connect(this, &AskDock::pendingQuestionChanged, this, [this] {
        if (!pendingQuestion().isEmpty())
            QMetaObject::invokeMethod(this, &AskDockModel::takeHandedQuestion,
                                      Qt::QueuedConnection);
    });
    connect(m_chat, &AskChatModel::turnsChanged, this, &AskDockModel::launcherChanged);
    connect(this, &AskDockModel::scopeChanged, this, &AskDockModel::launcherChanged);
    connect(this, &AskDockModel::scopeChanged, this, &AskDockModel::pickerChanged);
    // An answer that came in while the dock was closed lights the launcher; the chips may have
    // changed with it.
    connect(m_chat, &AskChatModel::answered, this, [this] {
        if (!m_open) {
            m_unread = true;
            Q_EMIT launcherChanged();
        }
        m_context->refresh();
    });
    // An earlier chat opened brings its meeting along.
    connect(m_chat, &AskChatModel::scopeOpened, this, [this](const std::optional<AskScope> &scope) {
        const bool moved = (scope ? scope->uriId : QString()) != scopeId() ||
                           scope.has_value() != m_scope.has_value();
        m_scope = scope;
        m_scopeLookup.clear();
        applyScope();
        Q_EMIT scopeChanged();
        // Another meeting: whether it is live, and its chips, are its own context's.
        if (moved)
            m_context->refresh();
    });
    connect(m_context, &AskContextModel::meetingReady, this,
            [this](const AskScope &meeting, const QString &text) {
                setNudge(AskNudge{meeting, text});
            });
    connect(this, &AskDockModel::meetingsChanged, this, &AskDockModel::pickerChanged);
    if (m_auth)
        connect(m_auth, &AuthManager::activeTeamIdChanged, this, [this] {
            // Another workspace: its chats, chips, meetings, the meeting the chat was about, a
            // title search on its way and the nudge of a meeting were the one before's.
            m_chat->forgetWorkspace();
            m_meetings.reset();
            m_meetingsError.clear();
            m_people.clear();
            m_context->clear();
            ++m_mentionGeneration;
            m_mentionTimer.stop();
            m_searchedMentions.clear();
            m_mentionSearchPending = false;
            m_scopeLookup.clear();
            if (m_scope) {
                m_scope.reset();
                applyScope();
                Q_EMIT scopeChanged();
            }
            setNudge(std::nullopt);
            Q_EMIT meetingsChanged();
            Q_EMIT mentionsChanged();
            if (m_open)
                loadOpen(true);
        });
    applyScope();
    // Closed, the ready watch starts; open as it was left, the dock's lists load.
    m_context->setOpen(m_open);
    if (m_open)
        loadOpen(true);
}

AskDockModel::~AskDockModel() = default;

std::optional<QString> AskDockModel::teamId() const
{
    if (!m_auth || !m_api)
        return std::nullopt;
    return m_auth->activeTeamId();
}

void AskDockModel::setIntervals(int readyFirstMs, int readyEveryMs, int chipsEveryMs)
{
    m_context->setIntervals(readyFirstMs, readyEveryMs, chipsEveryMs);
}

AskDockModel::Intervals AskDockModel::intervals() const
{
    return Intervals{m_context->readyFirstMs(), m_context->readyEveryMs(),
                     m_context->chipsEveryMs(), m_mentionTimer.interval()};
}

void AskDockModel::setOpen(bool open)
{
    const bool changed = open != m_open;
    m_open = open;
    m_defaults.setValue(kOpenKey, open);
    if (changed)
        Q_EMIT openChanged();
    m_context->setOpen(open);
    if (!open)
        return;
    m_unread = false;
    setNudge(std::nullopt);
    loadOpen(changed);
    Q_EMIT launcherChanged();
}

void AskDockModel::loadOpen(bool opening)
{
    // The view is built afresh at each opening: the earlier chats come again then, and whenever
    // none are listed.
    m_context->refresh();
    loadSlackStatus();
    if (opening || m_chat->sessions()->rowCount() == 0)
        m_chat->loadSessions();
}

void AskDockModel::toggle()
{
    if (m_open)
        setOpen(false);
    else
        open(QString(), Scope::Keep);
}

double AskDockModel::width() const
{
    return std::clamp(m_width, double(kMinWidth), double(kMaxWidth));
}

void AskDockModel::resize(double width)
{
    if (!std::isfinite(width))
        return;
    // Stored as given; the range applies where the width is read.
    m_width = width;
    m_defaults.setValue(kWidthKey, m_width);
    Q_EMIT widthChanged();
}

void AskDockModel::setPrivacyDismissed(bool dismissed)
{
    if (dismissed == m_privacyDismissed)
        return;
    m_privacyDismissed = dismissed;
    m_defaults.setValue(kPrivacyKey, dismissed);
    Q_EMIT privacyChanged();
}

std::optional<AskScope> AskDockModel::knownScope(const QString &uriId) const
{
    if (m_pageMeeting && m_pageMeeting->uriId == uriId)
        return m_pageMeeting;
    if (m_meetings)
        for (const Review &review : *m_meetings)
            if (review.uriId == uriId)
                return AskScope{uriId, review.displayTitle(), review.date(),
                                ReviewStatuses::rawValue(review.status)};
    if (m_nudge && m_nudge->meeting.uriId == uriId)
        return m_nudge->meeting;
    return std::nullopt;
}

AskScope AskDockModel::scopeFor(const QString &uriId)
{
    // A title still being asked for belongs to the scope this one replaces.
    m_scopeLookup.clear();
    if (std::optional<AskScope> known = knownScope(uriId))
        return *known;
    // Known only by its id: untitled until the service tells its title.
    if (const std::optional<QString> team = teamId()) {
        m_scopeLookup = uriId;
        runScopeTitle(*team, uriId);
    }
    return AskScope{uriId, u"Untitled meeting"_s, std::nullopt, {}};
}

void AskDockModel::applyOpening(AskDock::Scope scope, const QString &meetingId, bool newChat)
{
    if (scope == Scope::Workspace) {
        m_scope.reset();
        applyScope();
        Q_EMIT scopeChanged();
    } else if (scope == Scope::Meeting) {
        m_scope = scopeFor(meetingId);
        applyScope();
        Q_EMIT scopeChanged();
    }
    if (newChat)
        m_chat->startNewChat();
}

void AskDockModel::afterOpening(AskDock::Scope scope)
{
    // An opening that set the scope asks for the chips once more, for that scope.
    if (scope != Scope::Keep)
        m_context->refresh();
}

void AskDockModel::takeHandedQuestion()
{
    const AskQuestion handed = pendingQuestion();
    if (handed.isEmpty())
        return;
    takePendingQuestion(handed.key());
    m_chat->send(handed.text(), {});
}

void AskDockModel::setScope(const std::optional<AskScope> &scope)
{
    const QString before = m_scope ? m_scope->uriId : QString();
    const QString after = scope ? scope->uriId : QString();
    if (m_scope.has_value() == scope.has_value() && before == after)
        return;
    m_scope = scope;
    applyScope();
    Q_EMIT scopeChanged();
    m_context->refresh();
}

void AskDockModel::chooseScope(const QString &uriId)
{
    if (uriId.isEmpty()) {
        setScope(std::nullopt);
    } else if (!m_scope || m_scope->uriId != uriId) {
        setScope(scopeFor(uriId));
    }
    m_pickerQuery.clear();
    Q_EMIT pickerChanged();
}

void AskDockModel::acceptOffer()
{
    if (const std::optional<AskScope> meeting = offer())
        open(QString(), Scope::Meeting, meeting->uriId, true);
}

void AskDockModel::openFromLauncher()
{
    if (m_nudge)
        open(QString(), Scope::Meeting, m_nudge->meeting.uriId, true);
    else
        open(QString(), Scope::Keep);
}

void AskDockModel::setPageMeeting(const AskPageMeeting &meeting)
{
    std::optional<AskScope> next;
    if (!meeting.isEmpty())
        next = AskScope{meeting.uriId, meeting.title,
                        meeting.callAt.isValid() ? std::optional(meeting.callAt) : std::nullopt,
                        meeting.status};
    const bool same =
        next.has_value() == m_pageMeeting.has_value() &&
        (!next || (next->uriId == m_pageMeeting->uriId && next->status == m_pageMeeting->status));
    // The same meeting in the same state: a new title alone is no news.
    if (same)
        return;
    m_pageMeeting = next;
    // A scope known only by its id takes the page's title.
    if (next && m_scope && m_scope->uriId == next->uriId && m_scopeLookup == next->uriId) {
        m_scope->title = next->title;
        m_scopeLookup.clear();
    }
    applyScope();
    Q_EMIT scopeChanged();
    m_context->refresh();
}

void AskDockModel::applyScope()
{
    // Clock times link while a meeting can take them: the scope's, else the page's.
    const std::optional<QString> meetingId = m_scope ? std::optional(m_scope->uriId) : std::nullopt;
    m_chat->setScope(meetingId, m_scope.has_value() || m_pageMeeting.has_value());
    m_context->setScope(meetingId, pageLive());
}

std::optional<AskScope> AskDockModel::offer() const
{
    if (!m_pageMeeting || (m_scope && m_scope->uriId == m_pageMeeting->uriId))
        return std::nullopt;
    return m_pageMeeting;
}

bool AskDockModel::pageLive() const
{
    return m_pageMeeting && m_pageMeeting->status == u"in_call"_s && m_scope &&
           m_scope->uriId == m_pageMeeting->uriId;
}

void AskDockModel::askStarter(int index)
{
    m_chat->send(m_context->starterQuestion(index), {});
}

QString AskDockModel::launcherLabel() const
{
    if (m_chat->pending())
        return u"Answering\u2026"_s;
    if (m_nudge)
        return AskText::shortened(m_nudge->text + u" \u00B7 ask about it"_s, 44);
    if (m_scope)
        return AskText::shortened(u"Ask about "_s + m_scope->title, 44);
    return u"Ask mivra"_s;
}

bool AskDockModel::launcherDot() const
{
    return !m_chat->pending() && (m_nudge || m_unread);
}

bool AskDockModel::launcherHighlighted() const
{
    return m_nudge && !m_chat->pending();
}

void AskDockModel::setNudge(const std::optional<AskNudge> &nudge)
{
    const bool had = m_nudge.has_value();
    m_nudge = nudge;
    if (had || nudge)
        Q_EMIT launcherChanged();
}

void AskDockModel::setPickerQuery(const QString &query)
{
    if (query == m_pickerQuery)
        return;
    m_pickerQuery = query;
    Q_EMIT pickerChanged();
}

QList<AskMeetingRow> AskDockModel::pickerRows() const
{
    QList<AskMeetingRow> rows;
    if (!m_meetings)
        return rows;
    const QString needle = ModelText::trimSpacesAndTabs(m_pickerQuery).toLower();
    for (const Review &review : *m_meetings) {
        const std::optional<QDateTime> when = review.date();
        const QString title = review.displayTitle();
        if (!needle.isEmpty() && !title.toLower().contains(needle) &&
            !(when && AskText::shortDay(*when).toLower().contains(needle)))
            continue;
        AskMeetingRow row;
        row.uriId = review.uriId;
        row.title = title;
        row.subtitle = when ? AskText::shortDayTime(*when) : QString();
        if (review.status == ReviewStatus::inCall)
            row.subtitle += u" \u00B7 live"_s;
        row.checked = m_scope && m_scope->uriId == review.uriId;
        rows << row;
        if (rows.size() == 30)
            break;
    }
    return rows;
}
