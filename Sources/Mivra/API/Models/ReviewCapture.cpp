/*
 * Decodes the captures, participants and viewers of a meeting from JSON and turns their raw fields
 * into display text. Each decoder requires an id and reads the other keys through the lenient
 * helpers, substituting a default where the member is not optional. The labels are computed on
 * request from the stored fields, so the raw source and reason texts stay available for
 * comparison.
 */
#include "API/Models/ReviewCapture.h"

#include "API/Models/JsonDecode.h"

using namespace Qt::Literals::StringLiterals;

QString captureSourceLabel(const QString &source)
{
    if (source == u"bot"_s)
        return u"mivra Notetaker"_s;
    if (source == u"extension"_s)
        return u"Chrome extension"_s;
    if (source == u"macos"_s)
        return u"Desktop app"_s;
    // An unrecognised source is shown as it came, so a new kind of recorder still gets a label,
    // though an empty source gives an empty one.
    return source;
}

QString ReviewCapture::sourceLabel() const
{
    return captureSourceLabel(source);
}

QString ReviewCapture::displayName() const
{
    // A user whose names are blank and whose e-mail is missing or empty falls through to the
    // recorder label below.
    if (user) {
        const QString name = ModelText::joinTrimmedNames(user->firstName, user->lastName);
        if (!name.isEmpty())
            return name;
        if (user->email && !user->email->isEmpty())
            return *user->email;
    }
    return sourceLabel();
}

ReviewCapture ReviewCapture::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewCapture");
    ReviewCapture c;
    c.id = Json::requiredString(o, "id"_L1);
    // The fallbacks here match the member initialisers in the struct; change both together.
    c.source = Json::lenientString(o, "source"_L1).value_or(u"extension"_s);
    c.status = Json::lenientString(o, "status"_L1).value_or(u"recorded"_s);
    c.isPrimary = Json::lenientBool(o, "isPrimary"_L1).value_or(false);
    c.startedAt = Json::lenientDate(o, "startedAt"_L1);
    c.endedAt = Json::lenientDate(o, "endedAt"_L1);
    c.durationSeconds = Json::lenientInteger(o, "durationSeconds"_L1);
    c.user = Json::lenientRecord(o, "user"_L1, &Person::fromJson);
    c.recordingFileId = Json::lenientString(o, "recordingFileId"_L1);
    c.recordingAvailability = Json::lenientAvailability(o, "recordingAvailability"_L1);
    c.recordingVersion = Json::lenientString(o, "recordingVersion"_L1);
    return c;
}

// Shared by participants and viewers, so a person with neither name reads as "Unknown" in both
// lists.
static QString namesOrUnknown(const std::optional<QString> &first,
                              const std::optional<QString> &last)
{
    const QString name = ModelText::joinNames(first, last);
    return name.isEmpty() ? u"Unknown"_s : name;
}

QString ReviewParticipant::displayName() const
{
    return namesOrUnknown(firstName, lastName);
}

QString ReviewParticipant::reasonLabel() const
{
    if (reason == u"created"_s)
        return u"created this meeting"_s;
    if (reason == u"recorded"_s)
        return u"recorded this meeting"_s;
    if (reason == u"calendar"_s)
        return u"had this meeting on their calendar"_s;
    // A missing reason was decoded to an empty string, so the label is then empty too.
    return reason;
}

ReviewParticipant ReviewParticipant::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewParticipant");
    ReviewParticipant p;
    p.userId = Json::requiredString(o, "userId"_L1);
    p.firstName = Json::lenientString(o, "firstName"_L1);
    p.lastName = Json::lenientString(o, "lastName"_L1);
    p.pictureUrl = Json::lenientString(o, "pictureUrl"_L1);
    p.reason = Json::lenientString(o, "reason"_L1).value_or(QString());
    return p;
}

QString ReviewViewer::displayName() const
{
    return namesOrUnknown(firstName, lastName);
}

ReviewViewer ReviewViewer::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "ReviewViewer");
    ReviewViewer v;
    v.userId = Json::requiredString(o, "userId"_L1);
    v.firstName = Json::lenientString(o, "firstName"_L1);
    v.lastName = Json::lenientString(o, "lastName"_L1);
    v.pictureUrl = Json::lenientString(o, "pictureUrl"_L1);
    return v;
}
