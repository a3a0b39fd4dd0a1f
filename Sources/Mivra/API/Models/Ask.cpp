/*
 * Turns the JSON of the Ask assistant into records and writes the question body that goes out.
 * Decoding runs from the outside in: an answer, a chat list or a chat detail opens its object with
 * Json::object and hands nested values to the fromJson of the inner type, so a source or a mention
 * is read by the same code wherever it appears. Mentions travel both ways, read from saved turns
 * and written into a request. The hash functions take in the same fields that the defaulted
 * equality operators compare.
 */
#include "API/Models/Ask.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/ModelHash.h"
#include "MivraModelText/ModelText.h"

using namespace Qt::Literals::StringLiterals;

AssistantAskSource AssistantAskSource::fromJson(const QJsonValue &value)
{
    // Has to come before Json::object, which expects an object. The string "Standup" gives label
    // "Standup" and leaves the other three fields unset.
    if (value.isString())
        return {value.toString(), std::nullopt, std::nullopt, std::nullopt};
    const QJsonObject o = Json::object(value, "AssistantAskSource");
    AssistantAskSource s;
    // A missing label becomes an empty string, whereas missing seconds or a missing meetingId stay
    // unset.
    s.label = Json::optionalString(o, "label"_L1).value_or(QString());
    if (const auto text = Json::optionalString(o, "url"_L1)) {
        const QUrl url(*text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        // A link that does not parse strictly, or has another scheme such as mailto or file, is
        // dropped on its own: url stays unset and the rest of the source is still returned.
        if (url.isValid() && (scheme == u"http"_s || scheme == u"https"_s))
            s.url = url;
    }
    s.seconds = Json::optionalNumber(o, "seconds"_L1);
    s.meetingId = Json::optionalString(o, "meetingId"_L1);
    return s;
}

// The id, text, status and url must be present; the other fields may be missing. The url stays
// text here, while a source's url is parsed into a QUrl.
AssistantAskCardActionItem AssistantAskCardActionItem::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "card action item");
    AssistantAskCardActionItem a;
    a.actionItemId = Json::requiredString(o, "actionItemId"_L1);
    a.text = Json::requiredString(o, "text"_L1);
    a.status = Json::requiredString(o, "status"_L1);
    a.assignee = Json::optionalString(o, "assignee"_L1);
    a.meetingId = Json::optionalString(o, "meetingId"_L1);
    a.meetingTitle = Json::optionalString(o, "meetingTitle"_L1);
    a.date = Json::optionalString(o, "date"_L1);
    a.url = Json::requiredString(o, "url"_L1);
    return a;
}

AssistantAskCardSpeaker AssistantAskCardSpeaker::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "card speaker");
    // Filled by position, so the order must follow the declaration of the struct. Braced values
    // are evaluated left to right, so name is the first key to be checked.
    return {Json::requiredString(o, "name"_L1), Json::requiredInteger(o, "talkTimePercent"_L1),
            Json::requiredNumber(o, "minutes"_L1), Json::requiredBool(o, "you"_L1)};
}

// Both lists are read whatever the kind says, and the kind itself is not compared with any known
// value. A caller must therefore test items and speakers before using them.
AssistantAskCard AssistantAskCard::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantAskCard");
    AssistantAskCard c;
    c.kind = Json::requiredString(o, "kind"_L1);
    c.items = Json::optionalList(o, "items"_L1, &ActionItem::fromJson);
    c.meetingId = Json::optionalString(o, "meetingId"_L1);
    c.title = Json::optionalString(o, "title"_L1);
    c.speakers = Json::optionalList(o, "speakers"_L1, &Speaker::fromJson);
    return c;
}

AssistantChatScope AssistantChatScope::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantChatScope");
    // uriId and title are both strings filled by position; swapping them would still compile and
    // would silently exchange id and title.
    return {Json::requiredString(o, "uriId"_L1), Json::requiredString(o, "title"_L1),
            Json::optionalDate(o, "callAt"_L1)};
}

// Only the id is required, so a chat without a title, scope or date can still be listed.
AssistantChatSummary AssistantChatSummary::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantChatSummary");
    AssistantChatSummary s;
    s.id = Json::requiredString(o, "id"_L1);
    s.title = Json::optionalString(o, "title"_L1);
    s.scope = Json::optionalRecord(o, "scope"_L1, &AssistantChatScope::fromJson);
    s.updatedAt = Json::optionalDate(o, "updatedAt"_L1);
    return s;
}

// Every key is optional at this level, so {} decodes to a response with nothing set. Nested
// records keep their own demands: a card in the list still needs its kind, and the chat still
// needs its id.
AssistantAskResponse AssistantAskResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantAskResponse");
    AssistantAskResponse r;
    r.question = Json::optionalString(o, "question"_L1);
    r.resolvedQuestion = Json::optionalString(o, "resolvedQuestion"_L1);
    r.route = Json::optionalString(o, "route"_L1);
    r.answer = Json::optionalString(o, "answer"_L1);
    r.sources = Json::optionalList(o, "sources"_L1, &AssistantAskSource::fromJson);
    r.followUps = Json::optionalStringList(o, "followUps"_L1);
    r.cards = Json::optionalList(o, "cards"_L1, &AssistantAskCard::fromJson);
    r.chat = Json::optionalRecord(o, "chat"_L1, &AssistantChatSummary::fromJson);
    r.ms = Json::optionalInteger(o, "ms"_L1);
    return r;
}

AssistantAskContext AssistantAskContext::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantAskContext");
    AssistantAskContext c;
    c.chips = Json::optionalList(o, "chips"_L1, &AssistantContextChip::fromJson);
    c.live = Json::optionalBool(o, "live"_L1);
    // RecentlyReady has no fromJson of its own, so the lambda decodes it. The record as a whole
    // may be missing, but once present it must have meetingId and readyAt; readyAt is kept as the
    // text received because it is compared as text.
    c.recentlyReady = Json::optionalRecord(o, "recentlyReady"_L1, [](const QJsonValue &v) {
        const QJsonObject r = Json::object(v, "recentlyReady");
        return RecentlyReady{Json::requiredString(r, "meetingId"_L1),
                             Json::optionalString(r, "title"_L1),
                             Json::requiredString(r, "readyAt"_L1)};
    });
    return c;
}

QString AssistantAskMention::text() const
{
    // Any kind other than "meeting" takes the person branch below. The fallback depends on the
    // label being unset, not on it being empty: no label with meetingId "m1" gives "m1", while a
    // label of "" gives "".
    if (kind == u"meeting"_s)
        return label ? *label : meetingId.value_or(QString());
    return name ? *name : email.value_or(QString());
}

// Only kind is required, and the fields of both kinds are read without regard to it. callAt stays
// text, so write() can send it back exactly as it arrived.
AssistantAskMention AssistantAskMention::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantAskMention");
    AssistantAskMention m;
    m.kind = Json::requiredString(o, "kind"_L1);
    m.meetingId = Json::optionalString(o, "meetingId"_L1);
    m.label = Json::optionalString(o, "label"_L1);
    m.callAt = Json::optionalString(o, "callAt"_L1);
    m.name = Json::optionalString(o, "name"_L1);
    m.email = Json::optionalString(o, "email"_L1);
    return m;
}

void AssistantAskMention::write(JsonWriter &w) const
{
    // Writes one complete object into the caller's writer, which lets toJson() use it as an array
    // element. Unset fields leave out their key.
    w.beginObject()
        .member("kind", kind)
        .optional("meetingId", meetingId)
        .optional("label", label)
        .optional("callAt", callAt)
        .optional("name", name)
        .optional("email", email)
        .endObject();
}

QByteArray AssistantChatAskRequest::toJson() const
{
    JsonWriter w;
    // The object is left open after format so that mentions can follow as the last key; the
    // endObject() further down closes it.
    w.beginObject()
        .member("question", question)
        .member("contextBrief", contextBrief)
        .member("source", source)
        .member("localTime", localTime)
        .member("timeZone", timeZone)
        .optional("meetingId", meetingId)
        .optional("chatId", chatId)
        .member("format", format);
    // An unset list leaves the key out, while a list that is set but empty is written as
    // "mentions":[]. Callers can therefore choose between saying nothing and saying there are
    // none.
    if (mentions) {
        w.key("mentions").beginArray();
        for (const AssistantAskMention &m : *mentions)
            m.write(w);
        w.endArray();
    }
    w.endObject();
    return w.bytes();
}

AssistantChatList AssistantChatList::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantChatList");
    // A missing chats key leaves the list unset, which a caller can tell apart from an empty list.
    return {Json::optionalList(o, "chats"_L1, &AssistantChatSummary::fromJson)};
}

// Stricter than AssistantAskResponse: a saved turn must have its id, question and answer, which
// are optional or not present at all in a fresh response.
AssistantChatTurn AssistantChatTurn::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantChatTurn");
    AssistantChatTurn t;
    t.id = Json::requiredString(o, "id"_L1);
    t.question = Json::requiredString(o, "question"_L1);
    t.answer = Json::requiredString(o, "answer"_L1);
    t.sources = Json::optionalList(o, "sources"_L1, &AssistantAskSource::fromJson);
    t.mentions = Json::optionalList(o, "mentions"_L1, &AssistantAskMention::fromJson);
    return t;
}

// Reads the same id, title and scope as a summary, but takes the turns in place of updatedAt. Each
// turn goes through AssistantChatTurn::fromJson and must meet its required keys.
AssistantChatDetail AssistantChatDetail::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "AssistantChatDetail");
    AssistantChatDetail d;
    d.id = Json::requiredString(o, "id"_L1);
    d.title = Json::optionalString(o, "title"_L1);
    d.scope = Json::optionalRecord(o, "scope"_L1, &AssistantChatScope::fromJson);
    d.turns = Json::optionalList(o, "turns"_L1, &AssistantChatTurn::fromJson);
    return d;
}

std::optional<AskPerson> AskPerson::fromMember(const std::optional<QString> &firstName,
                                               const std::optional<QString> &lastName,
                                               const std::optional<QString> &email,
                                               const std::optional<QString> &pictureUrl)
{
    // Tabs and every space separator, never a line break: a name pasted with a trailing no-break
    // space is still the same person.
    QStringList parts;
    // Each name is trimmed before joining, and blank ones are skipped, so no stray space gets into
    // the result: "Sam " with a last name of " " gives "Sam".
    for (const auto &n : {firstName, lastName}) {
        if (n) {
            const QString t = ModelText::trimHorizontal(*n);
            if (!t.isEmpty())
                parts.append(t);
        }
    }
    std::optional<QString> mail;
    // Lowercased so that the same mailbox typed in different cases compares equal. The names keep
    // their case.
    if (email)
        mail = ModelText::trimHorizontal(*email).toLower();
    QString name = parts.join(u' ');
    // Without a usable name the person is shown by the trimmed, lowercased e-mail.
    if (name.isEmpty())
        name = mail.value_or(QString());
    // Still empty only when both names and the e-mail are missing or blank, so a returned person
    // has a name to show.
    if (name.isEmpty())
        return std::nullopt;
    return AskPerson{name, mail, pictureUrl};
}

size_t qHash(const AssistantAskSource &v, size_t seed)
{
    return ModelHash::multi(seed, v.label, v.url, v.seconds, v.meetingId);
}

size_t qHash(const AssistantAskCardActionItem &v, size_t seed)
{
    return ModelHash::multi(seed, v.actionItemId, v.text, v.status, v.assignee, v.meetingId,
                            v.meetingTitle, v.date, v.url);
}

size_t qHash(const AssistantAskCardSpeaker &v, size_t seed)
{
    return ModelHash::multi(seed, v.name, v.talkTimePercent, v.minutes, v.you);
}

// Feeds one running seed through the fields and then through each list entry, so the order of
// entries affects the result. QHashCombine sits in Qt's internal namespace, which carries no
// compatibility promise across Qt upgrades.
size_t qHash(const AssistantAskCard &v, size_t seed)
{
    // The has_value() flag separates an unset list from an empty one. Both run the loop below zero
    // times, yet they are unequal under operator==.
    seed = ModelHash::multi(seed, v.kind, v.items.has_value());
    for (const auto &i : v.items.value_or(QList<AssistantAskCardActionItem>()))
        seed = QtPrivate::QHashCombine()(seed, qHash(i));
    seed = ModelHash::multi(seed, v.meetingId, v.title, v.speakers.has_value());
    for (const auto &s : v.speakers.value_or(QList<AssistantAskCardSpeaker>()))
        seed = QtPrivate::QHashCombine()(seed, qHash(s));
    return seed;
}

size_t qHash(const AssistantAskMention &v, size_t seed)
{
    return ModelHash::multi(seed, v.kind, v.meetingId, v.label, v.callAt, v.name, v.email);
}

// The picture counts too, matching operator==: the same name and e-mail with another pictureUrl is
// a different entry in a set.
size_t qHash(const AskPerson &v, size_t seed)
{
    return ModelHash::multi(seed, v.name, v.email, v.pictureUrl);
}
