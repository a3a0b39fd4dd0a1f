// Mention lookups, the scope's title, and what an answer's actions do: action items' status,
// Slack, citations, time links and web links.

#include "Features/Ask/AskDockModel.h"

#include "API/APIError.h"
#include "API/ActionItemsApi.h"
#include "API/AssistantApi.h"
#include "API/MeetingsApi.h"
#include "API/Models/ReviewDetail.h"
#include "Contracts/LinkOpener.h"
#include "Contracts/Navigator.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraAskText/AskLabels.h"
#include "MivraModelText/ModelText.h"

#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

AssistantAskMention meetingMention(const QString &uriId, const std::optional<QString> &title,
                                   const std::optional<QDateTime> &when)
{
    AssistantAskMention m;
    m.kind = u"meeting"_s;
    m.meetingId = uriId;
    const QString label = title ? ModelText::trimSpacesAndTabs(*title) : QString();
    m.label = label.isEmpty() ? u"Untitled meeting"_s : label;
    if (when && when->isValid())
        m.callAt = AskText::isoPlain(*when);
    return m;
}

} // namespace

void AskDockModel::loadMeetings()
{
    if (m_meetings)
        return;
    if (const std::optional<QString> team = teamId())
        runMeetings(*team);
}

QCoro::Task<void> AskDockModel::runMeetings(QString teamId)
{
    QPointer<AskDockModel> self(this);
    try {
        const QList<Review> meetings = co_await m_api->assistant().askableMeetings(teamId);
        if (!self || teamId != self->teamId())
            co_return;
        m_meetings = meetings;
        m_meetingsError.clear();
    } catch (...) {
        if (!self || teamId != self->teamId())
            co_return;
        m_meetings = QList<Review>();
        m_meetingsError = u"Could not load meetings."_s;
    }
    Q_EMIT meetingsChanged();
}

void AskDockModel::loadPeople()
{
    if (!m_people.isEmpty())
        return;
    if (const std::optional<QString> team = teamId())
        runPeople(*team);
}

QCoro::Task<void> AskDockModel::runPeople(QString teamId)
{
    QPointer<AskDockModel> self(this);
    try {
        const QList<AskPerson> people = co_await m_api->assistant().askPeople(teamId);
        if (!self || teamId != self->teamId())
            co_return;
        m_people = people;
        Q_EMIT peopleChanged();
    } catch (...) {
    }
}

void AskDockModel::searchMentionMeetings(const QString &query)
{
    ++m_mentionGeneration;
    m_mentionTimer.stop();
    const QString trimmed = ModelText::trimSpacesAndTabs(query);
    // Fewer than two characters as the user sees them (an emoji, an accented letter).
    const bool tooShort = ModelText::characterCount(trimmed) < 2;
    if (tooShort || !teamId()) {
        const bool had = !m_searchedMentions.isEmpty() || m_mentionSearchPending;
        m_searchedMentions.clear();
        m_mentionSearchPending = false;
        if (had)
            Q_EMIT mentionsChanged();
        return;
    }
    m_mentionQuery = trimmed;
    m_mentionSearchPending = true;
    Q_EMIT mentionsChanged();
    m_mentionTimer.start();
}

QCoro::Task<void> AskDockModel::runMentionSearch(QString teamId, QString query, quint64 generation)
{
    QPointer<AskDockModel> self(this);
    QList<MeetingSearchMatch> matches;
    try {
        matches = co_await m_api->meetings().searchReviews(teamId, query, u"lexical"_s, u"title"_s);
    } catch (...) {
    }
    if (!self || self->m_mentionGeneration != generation)
        co_return;
    m_mentionSearchPending = false;
    m_searchedMentions.clear();
    QStringList seen;
    for (const MeetingSearchMatch &match : matches) {
        if (seen.contains(match.reviewUriId))
            continue;
        seen << match.reviewUriId;
        m_searchedMentions.push_back(meetingMention(
            match.reviewUriId, match.reviewTitle,
            match.reviewCallAt ? std::optional(match.reviewCallAt->date()) : std::nullopt));
    }
    Q_EMIT mentionsChanged();
}

QCoro::Task<std::optional<AssistantAskMention>> AskDockModel::resolveMeeting(QString id)
{
    const std::optional<QString> team = teamId();
    if (!team)
        co_return std::nullopt;
    if (m_meetings)
        for (const Review &review : *m_meetings)
            if (review.uriId == id)
                co_return meetingMention(review.uriId, review.title, review.date());
    QPointer<AskDockModel> self(this);
    try {
        const ReviewDetail detail = co_await m_api->meetings().getReview(*team, id);
        // Another workspace's meeting is no mention here.
        if (!self || self->teamId() != team)
            co_return std::nullopt;
        co_return meetingMention(detail.uriId, detail.title,
                                 detail.callAt ? std::optional(detail.callAt->date())
                                               : std::nullopt);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<AskPerson>> AskDockModel::resolvePerson(QString email)
{
    const std::optional<QString> team = teamId();
    if (!team)
        co_return std::nullopt;
    QPointer<AskDockModel> self(this);
    if (m_people.isEmpty()) {
        try {
            const QList<AskPerson> people = co_await m_api->assistant().askPeople(*team);
            if (!self || self->teamId() != team)
                co_return std::nullopt;
            m_people = people;
            Q_EMIT peopleChanged();
        } catch (...) {
        }
    }
    if (!self)
        co_return std::nullopt;
    for (const AskPerson &person : m_people)
        if (person.email && person.email->toLower() == email.toLower())
            co_return person;
    co_return std::nullopt;
}

QCoro::Task<void> AskDockModel::runScopeTitle(QString teamId, QString uriId)
{
    QPointer<AskDockModel> self(this);
    try {
        const ReviewDetail detail = co_await m_api->meetings().getReview(teamId, uriId);
        // Only while the scope still waits for this meeting's title, in this workspace.
        if (!self || self->m_scopeLookup != uriId || !self->m_scope ||
            self->m_scope->uriId != uriId || teamId != self->teamId())
            co_return;
        m_scopeLookup.clear();
        const QString title =
            detail.title ? ModelText::trimSpacesAndTabs(*detail.title) : QString();
        m_scope->title = title.isEmpty() ? u"Untitled meeting"_s : title;
        if (detail.callAt)
            m_scope->callAt = detail.callAt->date();
        Q_EMIT scopeChanged();
    } catch (...) {
        // The scope stays untitled.
        if (self && self->m_scopeLookup == uriId)
            self->m_scopeLookup.clear();
    }
}

int AskDockModel::setActionItemStatus(const QString &actionItemId, const QString &status)
{
    const int request = ++m_statusRequests;
    const std::optional<QString> team = teamId();
    if (!team) {
        // Told after the caller has the number.
        QMetaObject::invokeMethod(
            this,
            [this, request, actionItemId] {
                Q_EMIT actionItemStatusFinished(request, actionItemId, false);
            },
            Qt::QueuedConnection);
        return request;
    }
    runActionItemStatus(request, *team, actionItemId, status);
    return request;
}

QCoro::Task<void> AskDockModel::runActionItemStatus(int request, QString teamId,
                                                    QString actionItemId, QString status)
{
    QPointer<AskDockModel> self(this);
    try {
        co_await m_api->actionItems().setActionItemStatus(teamId, actionItemId, status);
    } catch (...) {
        if (self)
            Q_EMIT self->actionItemStatusFinished(request, actionItemId, false);
        co_return;
    }
    if (!self)
        co_return;
    // The item changes in every answer that lists it, in action-item cards only.
    m_chat->turns()->updateAll([&](AskTurn &turn) {
        for (AssistantAskCard &card : turn.cards) {
            if (card.kind != u"action_items"_s || !card.items)
                continue;
            for (AssistantAskCardActionItem &item : *card.items)
                if (item.actionItemId == actionItemId)
                    item.status = status;
        }
    });
    Q_EMIT actionItemStatusFinished(request, actionItemId, true);
}

void AskDockModel::loadSlackStatus()
{
    if (const std::optional<QString> team = teamId())
        runSlackStatus(*team, ++m_slackGeneration);
}

QCoro::Task<void> AskDockModel::runSlackStatus(QString teamId, quint64 generation)
{
    QPointer<AskDockModel> self(this);
    bool connected = false;
    try {
        connected = (co_await m_api->assistant().teamSlackStatus(teamId)).connected;
    } catch (...) {
    }
    // A later status asked for meanwhile is the one that applies.
    if (!self || generation != self->m_slackGeneration || teamId != self->teamId() ||
        connected == m_slackConnected)
        co_return;
    m_slackConnected = connected;
    Q_EMIT slackChanged();
}

void AskDockModel::shareToSlack(int row, const QString &channelId)
{
    if (row < 0 || row >= m_chat->turns()->turns().size())
        return;
    reportSlackPost(teamId(), channelId, m_chat->turns()->turns().at(row));
}

QCoro::Task<void> AskDockModel::reportSlackPost(std::optional<QString> teamId, QString channelId,
                                                AskTurn turn)
{
    QPointer<AskDockModel> self(this);
    const QString error = co_await runSlackPost(std::move(teamId), std::move(channelId), turn);
    if (self)
        Q_EMIT self->slackPostFinished(turn.id, error);
}

QCoro::Task<AskDockModel::SlackChannels> AskDockModel::slackChannels()
{
    SlackChannels out;
    const std::optional<QString> team = teamId();
    if (!team) {
        out.outcome = SlackChannels::Outcome::NoWorkspace;
        co_return out;
    }
    try {
        out.channels = co_await m_api->assistant().slackChannels(*team);
        out.outcome = SlackChannels::Outcome::Loaded;
    } catch (...) {
        out.outcome = SlackChannels::Outcome::Failed;
    }
    co_return out;
}

QCoro::Task<QString> AskDockModel::postToSlack(QString turnId, QString channelId)
{
    const int row = m_chat->turns()->indexOf(turnId);
    if (row < 0)
        co_return u"This answer is no longer in the chat."_s;
    const std::optional<QString> team = teamId();
    const AskTurn turn = m_chat->turns()->turns().at(row);
    const QString error = co_await runSlackPost(team, channelId, turn);
    co_return error;
}

QCoro::Task<QString> AskDockModel::runSlackPost(std::optional<QString> teamId, QString channelId,
                                                AskTurn turn)
{
    // Without a workspace nothing is posted, and the panel must not say it was.
    if (!teamId)
        co_return u"Choose a workspace to post to Slack."_s;
    SlackAnswerPost post;
    post.channelId = channelId;
    post.question = turn.question;
    post.answer = turn.answer;
    for (const AssistantAskSource &source : turn.sources)
        post.sources.push_back(SlackAnswerPost::Source{
            source.label,
            source.url ? std::optional(source.url->toString(QUrl::FullyEncoded)) : std::nullopt,
            source.seconds, source.meetingId});
    QString error;
    try {
        co_await m_api->assistant().postAnswerToSlack(*teamId, post);
    } catch (...) {
        error = describeAnswerFailure(std::current_exception(), u"Could not post to Slack."_s);
    }
    co_return error;
}

void AskDockModel::seek(double seconds, const QString &meetingId)
{
    if (!std::isfinite(seconds))
        return;
    const QString target = !meetingId.isEmpty() ? meetingId : scopeId();
    if (target.isEmpty())
        return;
    if (m_pageMeeting && m_pageMeeting->uriId == target && seekOnPage(target, seconds))
        return;
    if (m_navigator)
        m_navigator->openMeetingId(target, seconds);
}

void AskDockModel::openSource(int row, int sourceIndex)
{
    if (row < 0 || row >= m_chat->turns()->turns().size())
        return;
    const QList<AssistantAskSource> &sources = m_chat->turns()->turns().at(row).sources;
    if (sourceIndex < 0 || sourceIndex >= sources.size())
        return;
    const AssistantAskSource &source = sources[sourceIndex];
    // The moment opens at the second its chip shows; a time no meeting can have is none.
    const std::optional<double> moment = AskText::momentSeconds(source.seconds);
    if (source.meetingId && (!m_scope || m_scope->uriId != *source.meetingId)) {
        if (m_navigator)
            m_navigator->openMeetingId(*source.meetingId, moment);
        return;
    }
    if (moment) {
        seek(*moment, source.meetingId.value_or(QString()));
        return;
    }
    if (source.url && m_links &&
        AskText::readLink(source.url->toString(QUrl::FullyEncoded), 0).kind ==
            AskText::Link::Kind::Web)
        m_links->open(*source.url);
}

void AskDockModel::activateLink(int row, const QString &url)
{
    if (row < 0 || row >= m_chat->turns()->turns().size())
        return;
    AskText::LinkRoutes routes;
    routes.cite = [this, row](int citation) { openSource(row, citation - 1); };
    // A time belongs to the chat's meeting, else to the meeting on the page.
    routes.clock = [this](double seconds) {
        seek(seconds,
             m_scope ? m_scope->uriId : (m_pageMeeting ? m_pageMeeting->uriId : QString()));
    };
    routes.web = [this](const QUrl &address) {
        if (m_links)
            m_links->open(address);
    };
    AskText::followLink(url, int(m_chat->turns()->turns().at(row).sources.size()), routes);
}

void AskDockModel::openActionItem(const QString &actionItemId)
{
    if (m_navigator && !actionItemId.isEmpty())
        m_navigator->openActionItem(actionItemId);
}
