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
    // The latest steps (the tools the assistant ran), at most kKeptSteps of them; those taken
    // before are only counted: a service that names tools without end grows nothing.
    QStringList steps;
    qsizetype earlierSteps = 0;
    QString error; // empty for none

    static constexpr int kKeptSteps = 20;
    // A step's tool name is cut at this many characters (and "…"): a service naming tools of
    // any length then costs their reading, never their layout.
    static constexpr qsizetype kStepCharacters = 80;
    qsizetype stepCount() const { return earlierSteps + steps.size(); }
    // Adds steps taken after those kept: `latest` the last of them, `earlier` how many came
    // before those.
    void addSteps(const QStringList &latest, qsizetype earlier)
    {
        steps += latest;
        earlierSteps += earlier;
        keepLatestSteps(steps, earlierSteps);
    }
    // Leaves the last kKeptSteps of `steps`, counting those it drops in `earlier`.
    static void keepLatestSteps(QStringList &steps, qsizetype &earlier)
    {
        const qsizetype over = steps.size() - kKeptSteps;
        if (over > 0) {
            steps.remove(0, over);
            earlier += over;
        }
    }
};

struct AskNudge {
    AskScope meeting;
    QString text;
};
