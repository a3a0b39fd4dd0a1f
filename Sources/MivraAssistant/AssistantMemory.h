#pragma once

// Talking points, lines of earlier meetings worth bringing up again, and the prep wake that runs
// the assistant at once when someone asks the user about their prep.

#include "MivraAssistant/AssistantContextRecords.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct AssistantTalkingPoint {
    QString title;
    QString details;
    std::optional<QString> sourcePrepLine;

    QString id() const;
    friend bool operator==(const AssistantTalkingPoint &, const AssistantTalkingPoint &) = default;
};

struct AssistantCarryoverSource {
    QString reviewId;
    std::optional<QString> meetingTitle;
    std::optional<QDateTime> meetingDate;
    friend bool operator==(const AssistantCarryoverSource &,
                           const AssistantCarryoverSource &) = default;
};

struct AssistantCarryover {
    QString id;
    QString text;
    QList<AssistantCarryoverSource> sources;

    // At most three lines of earlier summaries, merged across meetings, closest to the prep first.
    static QList<AssistantCarryover> select(const QList<AssistantSummaryCandidate> &candidates,
                                            const QString &prepNotes);
    static QSet<QString> keywords(const QString &text);

    friend bool operator==(const AssistantCarryover &, const AssistantCarryover &) = default;
};

namespace AssistantPrepWake {
bool shouldWake(const QString &transcriptWindow, const QString &prepNotes,
                const std::optional<QString> &userName, bool allowUnnamedAsked,
                const QString &contextBrief);
} // namespace AssistantPrepWake
