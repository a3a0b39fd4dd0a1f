#pragma once

// Loose person-name matching for transcripts, and whether an unnamed question may be taken as
// put to the user.

#include <QList>
#include <QString>

#include <optional>

namespace AssistantNames {
// Same person: equal, contained (4+ characters) or within a small edit distance.
bool matches(const QString &a, const QString &b);
bool mentioned(const std::optional<QString> &userName, const QString &text);
int editDistance(const QString &a, const QString &b);
} // namespace AssistantNames

struct AssistantSpeakerLine {
    std::optional<QString> speaker;
    QString text;
};

namespace AssistantDirection {
// True when the user spoke in the window and at most two distinct speakers took part.
bool allowUnnamedAsked(const QList<AssistantSpeakerLine> &segments,
                       const std::optional<QString> &userName);
} // namespace AssistantDirection
