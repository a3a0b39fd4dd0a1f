#include "API/Models/Review.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ReviewDetail.h"

#include "API/Models/ModelHash.h"
#include "MivraModelText/ModelText.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

QString SummaryItem::id() const
{
    return emoji.value_or(QString()) + u'|' + title.value_or(QString()) + u'|' +
           sentence.value_or(QString());
}

SummaryItem SummaryItem::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "summary item");
    return SummaryItem{Json::optionalString(o, "emoji"_L1), Json::optionalString(o, "title"_L1),
                       Json::optionalString(o, "sentence"_L1)};
}

size_t qHash(const SummaryItem &item, size_t seed)
{
    return ModelHash::multi(seed, item.emoji, item.title, item.sentence);
}

ReviewSummary ReviewSummary::fromJson(const QJsonValue &value)
{
    if (value.isString())
        return ReviewSummary{value.toString()};
    return ReviewSummary{Json::list(value, &SummaryItem::fromJson)};
}

ReviewSummaryLine ReviewSummaryLine::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "summary line");
    return ReviewSummaryLine{Json::lenientString(o, "emoji"_L1), Json::lenientString(o, "title"_L1),
                             Json::lenientString(o, "sentence"_L1)};
}

QString ReviewSpeakerIdentity::id() const
{
    for (const auto *field : {&contactId, &userId, &email, &code, &name}) {
        if (*field)
            return **field;
    }
    return u"speaker"_s;
}

ReviewSpeakerIdentity ReviewSpeakerIdentity::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "speaker identity");
    ReviewSpeakerIdentity s;
    s.code = Json::optionalString(o, "code"_L1);
    s.name = Json::optionalString(o, "name"_L1);
    s.email = Json::optionalString(o, "email"_L1);
    s.pictureUrl = Json::optionalString(o, "pictureUrl"_L1);
    s.color = Json::optionalString(o, "color"_L1);
    s.contactId = Json::optionalString(o, "contactId"_L1);
    s.userId = Json::optionalString(o, "userId"_L1);
    return s;
}

ReviewTranscriptSpeaker ReviewTranscriptSpeaker::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "transcript speaker");
    return ReviewTranscriptSpeaker{Json::lenientString(o, "name"_L1),
                                   Json::lenientString(o, "email"_L1),
                                   Json::lenientString(o, "pictureUrl"_L1)};
}

namespace {

using ModelText::shorten;
using ModelText::shortenList;

void shorten(Person &person)
{
    using namespace ReviewLimits;
    shorten(person.firstName, lineCharacters);
    shorten(person.lastName, lineCharacters);
    shorten(person.email, lineCharacters);
}

// Cuts what a listed meeting keeps to `ReviewLimits`.
void shorten(Review &r)
{
    using namespace ReviewLimits;
    shorten(r.title, titleCharacters);
    shorten(r.description, descriptionCharacters);
    shorten(r.exitReason, lineCharacters);
    if (r.summary) {
        if (auto *text = std::get_if<QString>(&r.summary->value))
            shorten(*text, descriptionCharacters);
        if (auto *items = std::get_if<QList<SummaryItem>>(&r.summary->value)) {
            shortenList(*items, summaryItems);
            for (SummaryItem &item : *items) {
                shorten(item.emoji, lineCharacters);
                shorten(item.title, lineCharacters);
                shorten(item.sentence, lineCharacters);
            }
        }
    }
    for (auto [list, limit] : {std::pair{&r.overview, overviewLines}, {&r.attendees, attendees}}) {
        if (!*list)
            continue;
        shortenList(**list, limit);
        for (QString &line : **list)
            shorten(line, lineCharacters);
    }
    shortenList(r.transcriptSpeakers, speakers);
    for (ReviewSpeakerIdentity &speaker : r.transcriptSpeakers) {
        shorten(speaker.name, lineCharacters);
        shorten(speaker.email, lineCharacters);
    }
    // Every recording is kept: the recordings card counts those it does not list.
    for (ReviewCapture &capture : r.captures) {
        if (capture.user)
            shorten(*capture.user);
    }
    if (r.owner)
        shorten(*r.owner);
}

} // namespace

Review Review::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "Review");
    Review r;
    r.id = Json::requiredString(o, "id"_L1);
    r.uriId = Json::requiredString(o, "uriId"_L1);
    r.title = Json::lenientString(o, "title"_L1);
    r.accessLevel = Json::lenientString(o, "accessLevel"_L1);
    r.callAt = Json::lenientDate(o, "callAt"_L1);
    r.callUrl = Json::lenientString(o, "callUrl"_L1);
    r.description = Json::lenientString(o, "description"_L1);
    r.status = ReviewStatuses::fromJson(o.value("status"_L1)).value_or(ReviewStatus::unknown);
    r.exitReason = Json::lenientString(o, "exitReason"_L1);
    r.summary = Json::lenientRecord(o, "summary"_L1, &ReviewSummary::fromJson);
    r.overview = Json::lenientStringList(o, "overview"_L1);
    r.attendees = Json::lenientStringList(o, "attendees"_L1);
    r.transcriptSpeakers =
        Json::lenientList(o, "transcriptSpeakers"_L1, &ReviewSpeakerIdentity::fromJson)
            .value_or(QList<ReviewSpeakerIdentity>());
    r.language = Json::lenientString(o, "language"_L1);
    r.recordVideo = Json::lenientBool(o, "recordVideo"_L1);
    r.recordedVia = Json::lenientString(o, "recordedVia"_L1);
    r.captures = Json::lenientList(o, "captures"_L1, &ReviewCapture::fromJson)
                     .value_or(QList<ReviewCapture>());
    r.owner = Json::lenientRecord(o, "owner"_L1, &Person::fromJson);
    r.createdAt = Json::lenientDate(o, "createdAt"_L1);
    shorten(r);
    return r;
}

Review Review::fromLiveSnapshot(const QString &reviewId, const QString &reviewUriId,
                                const QString &title,
                                const std::optional<QDateTime> &recordingStartedAt)
{
    Review r;
    r.id = reviewId;
    r.uriId = reviewUriId;
    r.title = title;
    r.accessLevel = u"private"_s;
    r.status = ReviewStatus::recorded;
    r.recordedVia = u"macos"_s;
    if (recordingStartedAt)
        r.createdAt = FlexibleDate{double(recordingStartedAt->toMSecsSinceEpoch())};
    return r;
}

QString Review::displayTitle() const
{
    const QString t = title.value_or(QString()).trimmed();
    return t.isEmpty() ? u"Untitled meeting"_s : t;
}

std::optional<QDateTime> Review::date() const
{
    if (callAt)
        return callAt->date();
    if (createdAt)
        return createdAt->date();
    return std::nullopt;
}

std::optional<QString> Review::previewLine() const
{
    if (summary) {
        if (const auto *items = summary->items(); items && !items->isEmpty()) {
            QStringList parts;
            for (const auto &part : {items->first().title, items->first().sentence}) {
                if (part) {
                    const QString t = part->trimmed();
                    if (!t.isEmpty())
                        parts.append(t);
                }
            }
            const QString line = parts.join(u": "_s);
            if (!line.isEmpty())
                return ModelText::resolveSpeakerTokens(line);
        }
    }
    if (overview) {
        for (const QString &line : *overview) {
            const QString t = line.trimmed();
            if (!t.isEmpty())
                return ModelText::resolveSpeakerTokens(t);
        }
    }
    if (description) {
        for (const QString &piece : description->split(u'\n', Qt::SkipEmptyParts)) {
            const QString t = piece.trimmed();
            if (!t.isEmpty())
                return ModelText::resolveSpeakerTokens(t);
        }
    }
    return std::nullopt;
}

static ReviewSpeakerIdentity identityOf(const Person &person)
{
    ReviewSpeakerIdentity s;
    s.name = person.displayName();
    s.email = person.email;
    s.pictureUrl = person.pictureUrl;
    s.userId = person.id;
    return s;
}

static QList<ReviewSpeakerIdentity> unique(const QList<ReviewSpeakerIdentity> &identities,
                                           QSet<QString> &seen)
{
    QList<ReviewSpeakerIdentity> out;
    for (const ReviewSpeakerIdentity &s : identities) {
        if (!s.name || s.name->trimmed().isEmpty())
            continue;
        QString key = *s.name;
        for (const auto *field : {&s.contactId, &s.userId, &s.email, &s.code}) {
            if (*field) {
                key = **field;
                break;
            }
        }
        key = key.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(s);
    }
    return out;
}

QList<ReviewSpeakerIdentity> Review::speakerIdentities() const
{
    QSet<QString> seen;
    QList<ReviewSpeakerIdentity> result = unique(transcriptSpeakers, seen);
    if (!result.isEmpty())
        return result;
    QList<ReviewSpeakerIdentity> users;
    for (const ReviewCapture &c : captures) {
        if (c.user)
            users.append(identityOf(*c.user));
    }
    QList<ReviewSpeakerIdentity> attendeeIdentities;
    for (const QString &a : attendees.value_or(QStringList())) {
        ReviewSpeakerIdentity s;
        s.name = a;
        attendeeIdentities.append(s);
    }
    // Capture users first: they win over an attendee with the same key.
    result = unique(users, seen);
    result += unique(attendeeIdentities, seen);
    if (!result.isEmpty())
        return result;
    if (owner)
        return unique({identityOf(*owner)}, seen);
    return {};
}

Review Review::fromDetail(const ReviewDetail &d)
{
    Review r;
    r.id = d.id;
    r.uriId = d.uriId;
    r.title = d.title;
    r.accessLevel = d.accessLevel;
    r.callAt = d.callAt;
    r.callUrl = d.callUrl;
    r.description = d.description;
    r.status = d.status;
    r.exitReason = d.exitReason;
    r.language = d.language;
    r.recordVideo = d.recordVideo;
    r.recordedVia = d.recordedVia;
    r.captures = d.captures;
    r.owner = d.owner;
    r.createdAt = d.createdAt;
    const auto file = d.transcriptFile();
    if (file && file->metadata && file->metadata->speakers) {
        const auto &speakers = *file->metadata->speakers;
        for (auto it = speakers.begin(); it != speakers.end(); ++it) {
            ReviewSpeakerIdentity s;
            s.code = it.key();
            s.name = it->name;
            s.email = it->email;
            s.pictureUrl = it->pictureUrl;
            s.color = it->color;
            s.contactId = it->contactId;
            r.transcriptSpeakers.append(s);
        }
        std::stable_sort(r.transcriptSpeakers.begin(), r.transcriptSpeakers.end(),
                         [](const ReviewSpeakerIdentity &a, const ReviewSpeakerIdentity &b) {
                             return ModelText::naturalCompare(a.id(), b.id()) < 0;
                         });
    }
    return r;
}

std::optional<QString> ReviewsPage::nextPageQueryValue() const
{
    if (!nextPage)
        return std::nullopt;
    return Json::wholeNumberText(*nextPage);
}

ReviewsPage ReviewsPage::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewsPage");
    ReviewsPage page;
    page.reviews = Json::requiredList(o, "reviews"_L1, &Review::fromJson);
    page.nextPage = Json::optionalNumber(o, "nextPage"_L1);
    return page;
}

std::optional<QString> recordedByLabel(const QList<ReviewCapture> &captures,
                                       const std::optional<QString> &recordedVia,
                                       const std::optional<Person> &owner)
{
    QList<const ReviewCapture *> recording;
    for (const ReviewCapture &c : captures) {
        if (c.status == u"recorded"_s || c.status == u"recording"_s)
            recording.append(&c);
    }
    if (!recording.isEmpty()) {
        const ReviewCapture *chosen = recording.first();
        for (const ReviewCapture *c : recording) {
            if (c->isPrimary) {
                chosen = c;
                break;
            }
        }
        QString label = u"Recorded by "_s + chosen->displayName();
        if (recording.size() >= 2)
            label += u" +"_s + QString::number(recording.size() - 1);
        return label;
    }
    if (!recordedVia)
        return std::nullopt;
    if (*recordedVia == u"bot"_s)
        return u"Recorded by mivra Notetaker"_s;
    if (owner)
        return u"Recorded by "_s + owner->displayName();
    return std::nullopt;
}
