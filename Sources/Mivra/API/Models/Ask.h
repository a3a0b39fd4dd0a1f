/*
 * Holds plain value records that own their data, with static fromJson functions to build them and
 * writers for what is sent. An optional field keeps "not sent" apart from an empty value, so it
 * has to be tested before it is read. Records nest by value: a response holds sources, cards and a
 * chat summary, and a chat detail holds turns that reuse the same source and mention types. The
 * types with a qHash declared at the end also have a defaulted operator==, and the two must stay
 * in step.
 */
#pragma once

// The Ask assistant: finished answers with sources and cards, the ask context, saved chats, the
// question body and the mentions it carries. No field is lenient: one wrong type fails the answer.

#include "API/Models/AssistantRecords.h"
#include "API/Models/FlexibleDate.h"
#include "API/Models/JsonWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Points at a web page through url or at a meeting through meetingId. Nothing forces either to be
// set, so a source may be only a label.
struct AssistantAskSource {
    QString label;
    std::optional<QUrl> url; // http or https only
    std::optional<double> seconds;
    std::optional<QString> meetingId;

    // A plain JSON string is a label alone.
    static AssistantAskSource fromJson(const QJsonValue &value);
    friend bool operator==(const AssistantAskSource &, const AssistantAskSource &) = default;
};

struct AssistantAskCardActionItem {
    QString actionItemId;
    QString text;
    QString status;
    std::optional<QString> assignee;
    std::optional<QString> meetingId;
    std::optional<QString> meetingTitle;
    std::optional<QString> date;
    // Plain text rather than a QUrl, and required, unlike the url of a source.
    QString url;

    static AssistantAskCardActionItem fromJson(const QJsonValue &value);
    friend bool operator==(const AssistantAskCardActionItem &,
                           const AssistantAskCardActionItem &) = default;
};

struct AssistantAskCardSpeaker {
    QString name;
    // A whole number, while minutes may have a fraction.
    qint64 talkTimePercent = 0;
    double minutes = 0;
    bool you = false;

    static AssistantAskCardSpeaker fromJson(const QJsonValue &value);
    friend bool operator==(const AssistantAskCardSpeaker &,
                           const AssistantAskCardSpeaker &) = default;
};

// One record serves every kind of card, so the fields do not depend on kind in the type itself.
// The two aliases let the decoder name its entry types briefly.
struct AssistantAskCard {
    using ActionItem = AssistantAskCardActionItem;
    using Speaker = AssistantAskCardSpeaker;

    QString kind;
    std::optional<QList<ActionItem>> items;
    std::optional<QString> meetingId;
    std::optional<QString> title;
    std::optional<QList<Speaker>> speakers;

    static AssistantAskCard fromJson(const QJsonValue &value);
    friend bool operator==(const AssistantAskCard &, const AssistantAskCard &) = default;
};

// Shared by the chat summary and the chat detail, so a change here affects both the list and the
// opened chat.
struct AssistantChatScope {
    QString uriId;
    QString title;
    std::optional<FlexibleDate> callAt;
    static AssistantChatScope fromJson(const QJsonValue &value);
};

// Has no operator== or qHash, unlike the source and card records, so it cannot be a QSet entry as
// it stands.
struct AssistantChatSummary {
    QString id;
    std::optional<QString> title;
    std::optional<AssistantChatScope> scope;
    std::optional<FlexibleDate> updatedAt;
    static AssistantChatSummary fromJson(const QJsonValue &value);
};

// Nothing here is guaranteed, not even the answer: a reader must be ready for each field to be
// unset.
struct AssistantAskResponse {
    std::optional<QString> question;
    std::optional<QString> resolvedQuestion;
    std::optional<QString> route;
    std::optional<QString> answer;
    std::optional<QList<AssistantAskSource>> sources;
    std::optional<QStringList> followUps;
    std::optional<QList<AssistantAskCard>> cards;
    std::optional<AssistantChatSummary> chat;
    std::optional<qint64> ms;

    static AssistantAskResponse fromJson(const QJsonValue &value);
};

struct AssistantAskContext {
    struct RecentlyReady {
        QString meetingId;
        std::optional<QString> title;
        QString readyAt; // compared as text
    };
    // Unset when the key was missing, which differs from a list with no chips.
    std::optional<QList<AssistantContextChip>> chips;
    std::optional<bool> live;
    // When this is set, its meetingId and readyAt were present in the JSON; only its title may
    // still be unset.
    std::optional<RecentlyReady> recentlyReady;

    static AssistantAskContext fromJson(const QJsonValue &value);
};

// A flat record for two cases: meetingId, label and callAt belong to a meeting, name and email to
// a person. The type does not stop a mix, and text() looks at kind to choose which pair to use.
struct AssistantAskMention {
    QString kind; // "meeting" or "person"
    std::optional<QString> meetingId;
    std::optional<QString> label;
    std::optional<QString> callAt;
    std::optional<QString> name;
    std::optional<QString> email;

    // label or meeting id for a meeting, name or e-mail otherwise; "" when none.
    QString text() const;
    static AssistantAskMention fromJson(const QJsonValue &value);
    // Appends to a writer owned by the caller, which must be at a place where a value may come.
    void write(JsonWriter &w) const;
    friend bool operator==(const AssistantAskMention &, const AssistantAskMention &) = default;
};

// The question body; keys in a fixed order, absent optionals left out.
struct AssistantChatAskRequest {
    QString question;
    QString contextBrief;
    QString source; // "typed" or "voice"
    QString localTime;
    QString timeZone;
    std::optional<QString> meetingId;
    std::optional<QString> chatId;
    QString format; // "rich" or "plain"
    // Unset leaves the key out of the body; an empty list is sent as [].
    std::optional<QList<AssistantAskMention>> mentions;

    // The plain string members are written even when empty; only the optional ones can disappear
    // from the body.
    QByteArray toJson() const;
};

struct AssistantChatList {
    std::optional<QList<AssistantChatSummary>> chats;
    static AssistantChatList fromJson(const QJsonValue &value);
};

// One question with its answer, in the form used by AssistantChatDetail::turns.
struct AssistantChatTurn {
    QString id;
    QString question;
    QString answer;
    std::optional<QList<AssistantAskSource>> sources;
    std::optional<QList<AssistantAskMention>> mentions;
    static AssistantChatTurn fromJson(const QJsonValue &value);
};

struct AssistantChatDetail {
    QString id;
    std::optional<QString> title;
    std::optional<AssistantChatScope> scope;
    std::optional<QList<AssistantChatTurn>> turns;
    static AssistantChatDetail fromJson(const QJsonValue &value);
};

// A workspace member offered for person mentions (built by the client, not decoded).
struct AskPerson {
    // Never empty when built by fromMember, which falls back to the e-mail.
    QString name;
    // Trimmed and in lower case when built by fromMember; a record filled by hand has to do the
    // same to compare equal.
    std::optional<QString> email;
    std::optional<QString> pictureUrl;

    // From a member's names and e-mail; none when both come out empty.
    static std::optional<AskPerson> fromMember(const std::optional<QString> &firstName,
                                               const std::optional<QString> &lastName,
                                               const std::optional<QString> &email,
                                               const std::optional<QString> &pictureUrl);
    friend bool operator==(const AskPerson &, const AskPerson &) = default;
};

// The default seed lets QHash and QSet find these by argument lookup. Equal values must give equal
// hashes, so a field taken out of operator== must also leave the matching function.
size_t qHash(const AssistantAskSource &v, size_t seed = 0);
size_t qHash(const AssistantAskCardActionItem &v, size_t seed = 0);
size_t qHash(const AssistantAskCardSpeaker &v, size_t seed = 0);
size_t qHash(const AssistantAskCard &v, size_t seed = 0);
size_t qHash(const AssistantAskMention &v, size_t seed = 0);
size_t qHash(const AskPerson &v, size_t seed = 0);
