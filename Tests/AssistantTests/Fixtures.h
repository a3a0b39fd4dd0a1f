#pragma once

// Small transcript windows shared by the gate, sanitizer and feed tests. User: Dana.

#include "MivraAssistant/AssistantTickInput.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace Fixtures {

inline const QString user = QStringLiteral("Dana");

// Someone asks Dana about the launch; the pricing discount comes up.
inline const QString launchWindow =
    QStringLiteral("Priya - Dana, when is the launch happening?\n"
                   "Sam - The pricing discount for Acme is still open.\n"
                   "Priya - Legal may approve the contract if the budget holds.");

// Only greetings and connection chatter.
inline const QString smallTalkWindow = QStringLiteral("Priya - Hi everyone\n"
                                                      "Sam - Can you hear me now?\n"
                                                      "Priya - My mic keeps cutting out");

// A promise deferred to later in the meeting.
inline const QString promiseWindow =
    QStringLiteral("Ravi - I'll send the deck after the call\n"
                   "Priya - Great, the rollout plan needs review.");

// Facts to ground reminders and responses against.
inline const QString factsWindow = QStringLiteral("Priya - We ship 3 builds on Friday.\n"
                                                  "Sam - The vendor API is blocking the launch.\n"
                                                  "Priya - Sam owns the budget review.");

inline AssistantTickInput input(const QString &window, const QString &personal = QString(),
                                const QString &shared = QString(), bool allowUnnamed = false,
                                const QString &recent = QString(),
                                const QString &summary = QString(),
                                const QString &brief = QString(), const QStringList &topics = {},
                                const QHash<QString, AssistantToolEvidence> &evidence = {})
{
    const AssistantPrepContext prep{personal, shared, !personal.isEmpty(),
                                    AssistantPrepPriority::Balanced};
    return AssistantTickInput(prep, summary, window, {}, brief, QString(), allowUnnamed, topics, {},
                              {}, recent, evidence, {});
}

// The window's lines as transcript segments, ten seconds apart.
inline QList<AssistantSourceSegment> segments(const QString &window)
{
    QList<AssistantSourceSegment> list;
    for (const QString &line : window.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QStringLiteral(" - "));
        list.append({line.left(at), line.mid(at + 3), double(list.size() * 10)});
    }
    return list;
}

inline QDateTime at(int seconds)
{
    return QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC).addSecs(seconds);
}

} // namespace Fixtures
