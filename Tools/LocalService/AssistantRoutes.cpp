#include "Pipeline.h"
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace LocalService {

namespace {

QJsonArray findingsOf(Server &s, const QString &uriId)
{
    return entry(s, str("findings"), uriId).toArray();
}

void setFindings(Server &s, const QString &uriId, const QJsonArray &findings)
{
    setEntry(s, str("findings"), uriId, findings);
}

} // namespace

// The in-call assistant (tick, briefing), a meeting's findings, and the Slack integration.
void registerAssistantRoutes(Server &server)
{
    Server *s = &server;
    auto withReview =
        [s](const char *method, const QString &suffix,
            std::function<void(const QJsonObject &, const QJsonObject &, const Request &, Reply &)>
                answer) {
            s->route(method, str("/team/:teamId/reviews/:uriId") + suffix,
                     [s, answer](const Request &request, Reply &reply) {
                         if (const std::optional<MemberReview> found =
                                 requireMemberReview(*s, request, reply))
                             answer(found->user, found->review, request, reply);
                     });
        };

    withReview(
        "POST", str("/assistant/tick"),
        [s](const QJsonObject &, const QJsonObject &review, const Request &request, Reply &reply) {
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            const QString uriId = review.value(str("uriId")).toString();
            // A finished transcript when there is one, else the lines heard so far of the
            // recording under way.
            QJsonArray segments = s->state()
                                      .value(str("transcripts"))
                                      .toObject()
                                      .value(uriId)
                                      .toObject()
                                      .value(str("segments"))
                                      .toArray();
            QJsonObject speakers;
            if (segments.isEmpty()) {
                const QJsonObject live = s->pipeline().liveEntry(uriId);
                segments = Pipeline::transcriptSegmentsOf(live);
                speakers = live.value(str("speakers")).toObject();
            }
            const qsizetype after = std::clamp<qsizetype>(
                request.query.queryItemValue(str("after")).toLongLong(), 0, segments.size());
            QJsonArray fresh;
            QStringList window;
            for (qsizetype i = after; i < segments.size(); ++i) {
                const QJsonObject seg = segments.at(i).toObject();
                const QString code = seg.value(str("speaker")).toString();
                const QString speaker =
                    speakers.value(code).toObject().value(str("name")).toString(code);
                fresh.append(
                    QJsonObject{{str("speaker"), speaker},
                                {str("text"), seg.value(str("text"))},
                                {str("startMs"), seg.value(str("start")).toDouble() * 1000}});
                window << speaker + str(" - ") + seg.value(str("text")).toString();
            }
            QStringList disabled;
            for (const QJsonValue &kind : body.value(str("disabledKinds")).toArray())
                disabled << kind.toString();
            QJsonArray suggestions;
            QJsonArray commitments;
            // `judged`: the service vouches for the card itself, so the client's own checks on
            // what a brain proposes do not apply to it.
            auto propose = [&](const QString &kind, const QString &text, bool judged = false) {
                if (disabled.contains(kind))
                    return false;
                QJsonObject card{
                    {str("kind"), kind}, {str("text"), text}, {str("importance"), str("high")}};
                if (judged)
                    card.insert(str("judged"), true);
                suggestions.append(card);
                return true;
            };
            static const QRegularExpression promise(
                str("\\b(I will|I'll|we will|we'll|I can)\\b"),
                QRegularExpression::CaseInsensitiveOption |
                    QRegularExpression::UseUnicodePropertiesOption);
            QStringList topics;
            for (const QJsonValue &topic : body.value(str("responsibilityTopics")).toArray())
                topics << topic.toString();
            for (const QJsonValue &value : std::as_const(fresh)) {
                const QString text = value.toObject().value(str("text")).toString();
                if (promise.match(text).hasMatch()) {
                    // A promise heard: a reminder to follow it up, or where the meeting's seat
                    // takes no reminders, a question about when it is due. The card quotes what
                    // was said, which the client would refuse as a mere echo of the transcript;
                    // the service stands by it.
                    commitments.append(text);
                    const QString quoted = text.left(80);
                    if (!propose(str("reminder"), str("Follow up: \u201c%1\u201d").arg(quoted),
                                 true))
                        propose(
                            str("question"),
                            str("By when is \u201c%1\u201d due, and who checks it?").arg(quoted),
                            true);
                }
                for (const QString &topic : std::as_const(topics))
                    if (!topic.isEmpty() && text.contains(topic, Qt::CaseInsensitive))
                        propose(str("your_area"),
                                str("This touches %1, which you own: be ready to speak to it.")
                                    .arg(topic));
                if (text.trimmed().endsWith(u'?'))
                    propose(
                        str("question"),
                        str("Who will own the follow-up on \u201c%1\u201d?").arg(text.left(60)));
            }
            reply.envelope(QJsonObject{{str("suggestions"), suggestions},
                                       {str("coveredPrepLines"), QJsonArray()},
                                       {str("coveredPersonalLines"), QJsonArray()},
                                       {str("coveredSharedLines"), QJsonArray()},
                                       {str("newCommitments"), commitments},
                                       {str("transcriptWindow"), window.join(u'\n')},
                                       {str("segments"), fresh},
                                       {str("cursor"), QString::number(segments.size())},
                                       {str("catchingUp"), false}});
        });

    withReview(
        "POST", str("/assistant/briefing"),
        [s](const QJsonObject &, const QJsonObject &review, const Request &request, Reply &reply) {
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            // The overview when the meeting has one; before that (a meeting about to start or
            // being recorded) the lines of its shared notes.
            QStringList lines;
            for (const QJsonValue &line : review.value(str("overview")).toArray())
                if (!line.toString().trimmed().isEmpty())
                    lines << line.toString();
            if (lines.isEmpty()) {
                QList<QJsonObject> blocks;
                const QString key = review.value(str("uriId")).toString() + str("|shared");
                for (const QJsonValue &b :
                     entry(*s, str("notes"), key).toObject().value(str("blocks")).toArray())
                    blocks << b.toObject();
                std::stable_sort(blocks.begin(), blocks.end(), [](const auto &a, const auto &b) {
                    return a.value(str("sortOrder")).toDouble() <
                           b.value(str("sortOrder")).toDouble();
                });
                static const QRegularExpression tags(str("<[^>]*>"));
                for (const QJsonObject &b : std::as_const(blocks)) {
                    const QString text =
                        QString(b.value(str("html")).toString()).remove(tags).simplified();
                    if (!text.isEmpty())
                        lines << text;
                }
            }
            QJsonArray points;
            for (const QString &line : std::as_const(lines))
                points.append(
                    QJsonObject{{str("title"), line.section(u'.', 0, 0)}, {str("details"), line}});
            reply.envelope(
                QJsonObject{{str("understanding"),
                             str("Meeting: %1").arg(review.value(str("title")).toString())},
                            {str("summary"), lines.isEmpty() ? QString() : lines.first()},
                            {str("talkingPoints"), points},
                            {str("personalAvailable"), false}});
        });

    withReview("GET", str("/assistant-findings"),
               [s](const QJsonObject &, const QJsonObject &review, const Request &, Reply &reply) {
                   reply.envelope(findingsOf(*s, review.value(str("uriId")).toString()));
               });

    withReview(
        "POST", str("/assistant-findings"),
        [s](const QJsonObject &, const QJsonObject &review, const Request &request, Reply &reply) {
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            const QString uriId = review.value(str("uriId")).toString();
            QJsonArray findings = findingsOf(*s, uriId);
            for (const QJsonValue &value : body.value(str("findings")).toArray()) {
                QJsonObject draft = value.toObject();
                if (!draft.value(str("kind")).isString() || !draft.value(str("text")).isString()) {
                    reply.error(400, str("invalid_finding"),
                                str("Each finding needs a kind and a text"));
                    return;
                }
                // The same kind and text is the same finding.
                bool known = false;
                for (const QJsonValue &f : findings)
                    known = known || (f.toObject().value(str("kind")) == draft.value(str("kind")) &&
                                      f.toObject().value(str("text")) == draft.value(str("text")));
                if (known)
                    continue;
                draft.insert(str("id"), newId(str("fnd")));
                draft.insert(str("status"), str("open"));
                findings.append(draft);
            }
            setFindings(*s, uriId, findings);
            reply.envelope(findings);
        });

    auto changeFinding = [s, withReview](
                             const char *action,
                             std::function<QJsonObject(QJsonObject, const QJsonObject &,
                                                       const QJsonObject &, const Request &)>
                                 change) {
        withReview(
            "POST", str("/assistant-findings/:findingId/") + QLatin1String(action),
            [s, change](const QJsonObject &user, const QJsonObject &review, const Request &request,
                        Reply &reply) {
                const QString uriId = review.value(str("uriId")).toString();
                QJsonArray findings = findingsOf(*s, uriId);
                const qsizetype at = indexOf(findings, str("id"), request.param(str("findingId")));
                if (at < 0) {
                    reply.error(404, str("finding_not_found"), str("Finding not found"));
                    return;
                }
                QJsonObject finding = change(findings.at(at).toObject(), user, review, request);
                const bool created = finding.take(str("createdActionItem")).toBool();
                findings.replace(at, finding);
                setFindings(*s, uriId, findings);
                if (created)
                    reply.envelope(QJsonObject{{str("id"), finding.value(str("actionItemId"))}});
                else
                    reply.envelope(finding);
            });
    };
    changeFinding("dismiss",
                  [](QJsonObject f, const QJsonObject &, const QJsonObject &, const Request &) {
                      f.insert(str("status"), str("dismissed"));
                      return f;
                  });
    changeFinding(
        "classify", [](QJsonObject f, const QJsonObject &, const QJsonObject &, const Request &) {
            const QString text = f.value(str("text")).toString().toLower();
            f.insert(str("actionable"), text.contains(str("will ")) || text.contains(str("send")) ||
                                            text.contains(str("follow")));
            return f;
        });
    changeFinding("action-item", [s](QJsonObject f, const QJsonObject &, const QJsonObject &review,
                                     const Request &request) {
        const QString text =
            request.json().toObject().value(str("text")).toString(f.value(str("text")).toString());
        const QString id = newId(str("ai"));
        put(*s, str("actionItems"),
            QJsonObject{{str("id"), id},
                        {str("teamId"), review.value(str("teamId"))},
                        {str("reviewId"), review.value(str("id"))},
                        {str("status"), str("open")},
                        {str("text"), text},
                        {str("createdAt"), nowIso()},
                        {str("updatedAt"), nowIso()}});
        f.insert(str("actionItemId"), id);
        f.insert(str("status"), str("converted"));
        f.insert(str("createdActionItem"), true);
        return f;
    });

    auto slackOf = [s](const Request &request, Reply &reply) -> std::optional<QJsonObject> {
        if (!requireMember(*s, request, reply, request.param(str("teamId"))))
            return std::nullopt;
        return s->state()
            .value(str("slack"))
            .toObject()
            .value(request.param(str("teamId")))
            .toObject();
    };
    server.route(
        "GET", str("/team/:teamId/slack"), [slackOf](const Request &request, Reply &reply) {
            const std::optional<QJsonObject> slack = slackOf(request, reply);
            if (!slack)
                return;
            QJsonObject status{{str("connected"), slack->value(str("connected")).toBool()}};
            if (slack->contains(str("teamName")))
                status.insert(str("slackTeamName"), slack->value(str("teamName")));
            if (slack->contains(str("defaultChannelId"))) {
                status.insert(str("defaultChannelId"), slack->value(str("defaultChannelId")));
                status.insert(str("defaultChannelName"), slack->value(str("defaultChannelName")));
            }
            status.insert(str("postByDefault"), slack->value(str("postByDefault")).toBool());
            reply.envelope(status);
        });
    server.route("GET", str("/team/:teamId/slack/channels"),
                 [slackOf](const Request &request, Reply &reply) {
                     const std::optional<QJsonObject> slack = slackOf(request, reply);
                     if (!slack)
                         return;
                     if (!slack->value(str("connected")).toBool()) {
                         reply.error(409, str("slack_not_connected"),
                                     str("Slack is not connected"));
                         return;
                     }
                     reply.envelope(QJsonObject{{str("channels"), slack->value(str("channels"))}});
                 });
    server.route("POST", str("/team/:teamId/slack/post"),
                 [s, slackOf](const Request &request, Reply &reply) {
                     const std::optional<QJsonObject> slack = slackOf(request, reply);
                     if (!slack)
                         return;
                     QJsonObject body;
                     if (!requireObjectBody(request, reply, body))
                         return;
                     if (indexOf(slack->value(str("channels")).toArray(), str("id"),
                                 body.value(str("channelId")).toString()) < 0) {
                         reply.error(404, str("channel_not_found"), str("Slack channel not found"));
                         return;
                     }
                     QJsonArray posts = list(*s, str("slackPosts"));
                     posts.append(body);
                     setList(*s, str("slackPosts"), posts);
                     success(reply);
                 });
}

} // namespace LocalService
