#pragma once

// What a typed question points at: meeting-page links of the dashboard, e-mail addresses and
// "@"-mentions of the people the call knows. The question is sent with these as its mentions.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AssistantAskTag {
    enum class Type { Meeting, Person };
    Type type = Type::Meeting;
    // The meeting's id (a meeting) or the person's name (a person).
    QString value;
    // A person named by an e-mail address (then also their name, lower-cased).
    std::optional<QString> email;

    static AssistantAskTag meeting(const QString &id) { return {Type::Meeting, id, std::nullopt}; }
    static AssistantAskTag person(const QString &name, std::optional<QString> email = {})
    {
        return {Type::Person, name, std::move(email)};
    }
    friend bool operator==(const AssistantAskTag &, const AssistantAskTag &) = default;
};

namespace AssistantAskTags {
// Meetings first, then e-mail addresses, then the people named with "@" (longest names first; a
// name inside a longer one already found is skipped); each tag once.
QList<AssistantAskTag> parse(const QString &text, const QStringList &people);
} // namespace AssistantAskTags
