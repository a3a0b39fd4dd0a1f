/*
 * Reads the workspace's Slack connection and its channels from JSON, and writes an answer to be
 * posted as JSON. The channel list keeps the service's order and is sorted only on request, into a
 * copy.
 */
#include "API/Models/Slack.h"

#include "API/Models/JsonDecode.h"
#include "API/Models/JsonWriter.h"

using namespace Qt::Literals::StringLiterals;

SlackIntegrationStatus SlackIntegrationStatus::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "SlackIntegrationStatus");
    SlackIntegrationStatus s;
    s.connected = Json::requiredBool(o, "connected"_L1);
    s.slackTeamName = Json::optionalString(o, "slackTeamName"_L1);
    s.defaultChannelId = Json::optionalString(o, "defaultChannelId"_L1);
    s.defaultChannelName = Json::optionalString(o, "defaultChannelName"_L1);
    s.postByDefault = Json::optionalBool(o, "postByDefault"_L1);
    return s;
}

SlackChannel SlackChannel::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "SlackChannel");
    // Filled by position: id and name are both strings, so swapping them would still compile.
    return {Json::requiredString(o, "id"_L1), Json::requiredString(o, "name"_L1)};
}

QList<SlackChannel> SlackChannelsResponse::sortedChannels() const
{
    QList<SlackChannel> out = channels.value_or(QList<SlackChannel>());
    std::stable_sort(out.begin(), out.end(), [](const SlackChannel &a, const SlackChannel &b) {
        // Names that differ only in case compare equal, so "Sales" and "sales" stay in the order
        // the service sent them.
        return QString::localeAwareCompare(a.name.toLower(), b.name.toLower()) < 0;
    });
    return out;
}

SlackChannelsResponse SlackChannelsResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "SlackChannelsResponse");
    return {Json::optionalList(o, "channels"_L1, &SlackChannel::fromJson)};
}

std::optional<QByteArray> SlackAnswerPost::toJson() const
{
    JsonWriter w;
    w.beginObject()
        .member("channelId", channelId)
        .member("question", question)
        .member("answer", answer)
        .key("sources")
        .beginArray();
    // With no sources the loop writes nothing and the key still gets an empty array.
    for (const Source &s : sources) {
        w.beginObject()
            .member("label", s.label)
            .optional("url", s.url)
            .optional("seconds", s.seconds)
            .optional("meetingId", s.meetingId)
            .endObject();
    }
    w.endArray().endObject();
    // Asked once, after the last value: one source whose seconds are not finite refuses the whole
    // post, so no partly written answer goes out.
    if (w.failed())
        return std::nullopt;
    return w.bytes();
}
