#pragma once

// One question of an Ask chat and its answer, and the meeting a chat is about.

#include "API/Models/Ask.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The meeting a chat is scoped to; none means the whole workspace.
struct AskScope {
    QString uriId;
    QString title;
    std::optional<QDateTime> callAt;
    QString status; // "in_call", "ready" … as the service spells it
    friend bool operator==(const AskScope &, const AskScope &) = default;
};

struct AskTurn {
    QString id;
    QString question;
    QString answer;
    QList<AssistantAskSource> sources;
    QStringList followUps;
    QList<AssistantAskCard> cards;
    QList<AssistantAskMention> mentions;
    bool pending = false;
    QString status; // the running tool's line; empty for none
    QStringList steps;
    QString error; // empty for none
};

struct AskNudge {
    AskScope meeting;
    QString text;
};
