#include "API/Models/ActionItem.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/JsonWriter.h"

using namespace Qt::Literals::StringLiterals;

ActionItemContact ActionItemContact::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "contact");
    return {Json::optionalString(o, "id"_L1), Json::optionalString(o, "displayName"_L1),
            Json::optionalString(o, "email"_L1), Json::optionalString(o, "pictureUrl"_L1),
            Json::optionalString(o, "userId"_L1)};
}

ActionItemMeetingRef ActionItemMeetingRef::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "meeting reference");
    ActionItemMeetingRef r;
    r.id = Json::optionalString(o, "id"_L1);
    r.uriId = Json::optionalString(o, "uriId"_L1);
    r.title = Json::optionalString(o, "title"_L1);
    r.accessLevel = Json::optionalString(o, "accessLevel"_L1);
    r.callAt = Json::optionalDate(o, "callAt"_L1);
    r.createdAt = Json::optionalDate(o, "createdAt"_L1);
    r.user = Json::optionalRecord(o, "user"_L1, &Person::fromJson);
    return r;
}

ActionItem ActionItem::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ActionItem");
    ActionItem a;
    a.id = Json::requiredString(o, "id"_L1);
    a.reviewId = Json::lenientString(o, "reviewId"_L1);
    a.status = Json::lenientString(o, "status"_L1).value_or(u"open"_s);
    a.sortOrder = Json::lenientInteger(o, "sortOrder"_L1);
    a.text = Json::lenientString(o, "text"_L1).value_or(QString());
    a.description = Json::lenientString(o, "description"_L1);
    a.ownerText = Json::lenientString(o, "ownerText"_L1);
    a.ownerContact = Json::lenientRecord(o, "ownerContact"_L1, &ActionItemContact::fromJson);
    a.assigneeLabel = Json::lenientString(o, "assigneeLabel"_L1);
    a.assigneeContact = Json::lenientRecord(o, "assigneeContact"_L1, &ActionItemContact::fromJson);
    a.tsStart = Json::lenientString(o, "tsStart"_L1);
    a.tsEnd = Json::lenientString(o, "tsEnd"_L1);
    a.createdAt = Json::lenientDate(o, "createdAt"_L1);
    a.updatedAt = Json::lenientDate(o, "updatedAt"_L1);
    // The evidence summary reads the same object once more; it fills all three or none.
    const ActionEvidenceSummary summary =
        ActionEvidenceSummary::fromJson(o).value_or(ActionEvidenceSummary::empty);
    a.evidenceCount = summary.evidenceCount;
    a.recordingCount = summary.recordingCount;
    a.evidence = summary.evidence;
    a.review = Json::lenientRecord(o, "review"_L1, &ActionItemMeetingRef::fromJson);
    return a;
}

static bool nonEmpty(const std::optional<QString> &s)
{
    return s && !s->isEmpty();
}

std::optional<QString> ActionItem::assigneeName() const
{
    if (assigneeContact && nonEmpty(assigneeContact->displayName))
        return assigneeContact->displayName;
    if (assigneeContact && nonEmpty(assigneeContact->email))
        return assigneeContact->email;
    if (nonEmpty(assigneeLabel))
        return assigneeLabel;
    return std::nullopt;
}

QString ActionItem::ownerName() const
{
    if (ownerContact && nonEmpty(ownerContact->displayName))
        return *ownerContact->displayName;
    if (ownerContact && nonEmpty(ownerContact->email))
        return *ownerContact->email;
    if (nonEmpty(ownerText))
        return *ownerText;
    return u"Unknown"_s;
}

QString ActionItem::assigneeKey() const
{
    if (assigneeContact && nonEmpty(assigneeContact->id))
        return u"contact:"_s + *assigneeContact->id;
    if (nonEmpty(assigneeLabel))
        return u"label:"_s + *assigneeLabel;
    return u"assignee:unassigned"_s;
}

ActionItemStatusChange ActionItemStatusChange::single(const QString &id, const QString &status)
{
    return {{{id, status}}};
}

QByteArray ActionItemStatusChange::toJson() const
{
    JsonWriter w;
    w.beginObject().key("items").beginArray();
    for (const Item &item : items)
        w.beginObject().member("id", item.id).member("status", item.status).endObject();
    w.endArray().endObject();
    return w.bytes();
}

QByteArray ActionItemEdit::toJson() const
{
    JsonWriter body;
    body.beginObject().member("text", text);
    const std::pair<const char *, const Field *> fields[] = {
        {"description", &description},
        {"assigneeContactId", &assigneeContactId},
        {"assigneeLabel", &assigneeLabel},
        {"reviewId", &reviewId}};
    for (const auto &[name, field] : fields) {
        if (!*field)
            continue;
        if (**field)
            body.member(name, ***field);
        else
            body.key(name).null();
    }
    body.endObject();
    return body.bytes();
}
