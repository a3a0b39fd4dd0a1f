/*
 * Answers questions about the current call from whichever sources are attached to it: the clock,
 * the workspace, the people, who spoke a segment and the summary as text. A source that is not set
 * yields a default, an empty value or nothing.
 */
#include "Live/AssistantCall.h"

#include "MivraAssistant/AssistantText.h"
#include "Preferences/UserDefaults.h"

#include <algorithm>

using namespace Qt::StringLiterals;

AssistantCall::AssistantCall()
    : now([] { return QDateTime::currentDateTime(); }), speakerName([this](const QString &code) {
          // The name the live transcript knows for the code, else the code itself.
          if (transcription) {
              // Looked up on each call, so a name the transcript learns later replaces the bare
              // code from then on.
              const QString name =
                  transcription->speakers().value(code).name.value_or(QString()).trimmed();
              if (!name.isEmpty())
                  return name;
          }
          return code;
      })
{
}

UserDefaults &AssistantCall::preferences() const
{
    return defaults ? *defaults : UserDefaults::standard();
}

std::optional<QString> AssistantCall::teamId() const
{
    return auth ? auth->activeTeamId() : std::nullopt;
}

QStringList AssistantCall::peopleNames() const
{
    QStringList names = attendees;
    for (const QString &name : observedNames)
        names << name;
    // Duplicates are matched exactly, so "Ann" and "ann" both stay.
    names.removeDuplicates();
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<QString> AssistantCall::speakerOf(const TranscriptSegment &segment) const
{
    // A speaker code on the segment wins; only without one is the speaker sought by the segment's
    // start time.
    if (segment.speaker)
        return speakerName(*segment.speaker);
    return speakerAt ? speakerAt(segment.startSeconds) : std::nullopt;
}

QString AssistantCall::renderSummary(const std::optional<LiveSummaryContent> &content)
{
    if (!content)
        return {};
    // An overview "A" and a section "H" with the bullet "b" give three lines: "A", "H", "- b".
    QStringList lines = content->overview.value_or(QStringList());
    for (const LiveSummarySection &section :
         content->sections.value_or(QList<LiveSummarySection>())) {
        if (section.heading)
            lines << *section.heading;
        for (const LiveSummaryBullet &bullet : section.bullets.value_or(QList<LiveSummaryBullet>()))
            lines << u"- "_s + bullet.text.value_or(QString());
    }
    return lines.join(u'\n');
}

QString AssistantCall::summaryText() const
{
    return AssistantText::capped(
        renderSummary(summary ? summary->content() : std::optional<LiveSummaryContent>()), 1500);
}
