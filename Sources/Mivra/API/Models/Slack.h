#pragma once

// The workspace's Slack connection, the channels an answer can go to, and one posted answer.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct SlackIntegrationStatus {
    bool connected = false;
    std::optional<QString> slackTeamName;
    std::optional<QString> defaultChannelId;
    std::optional<QString> defaultChannelName;
    std::optional<bool> postByDefault;
    static SlackIntegrationStatus fromJson(const QJsonValue &value);
};

struct SlackChannel {
    QString id;
    QString name;
    static SlackChannel fromJson(const QJsonValue &value);
    friend bool operator==(const SlackChannel &, const SlackChannel &) = default;
};

struct SlackChannelsResponse {
    std::optional<QList<SlackChannel>> channels;
    // The channels (none: empty) stably sorted by name, letter case ignored.
    QList<SlackChannel> sortedChannels() const;
    static SlackChannelsResponse fromJson(const QJsonValue &value);
};

struct SlackAnswerPost {
    struct Source {
        QString label;
        std::optional<QString> url;
        std::optional<double> seconds;
        std::optional<QString> meetingId;
    };
    QString channelId;
    QString question;
    QString answer;
    QList<Source> sources;

    // None when a value cannot be written as JSON (a non-finite number of seconds).
    std::optional<QByteArray> toJson() const;
};
