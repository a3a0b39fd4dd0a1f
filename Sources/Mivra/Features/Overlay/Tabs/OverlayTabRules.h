#pragma once

// The small text and layout rules of the overlay's content panel and its tabs, as pure functions
// so they are tested as tables: relative status texts, moment clocks, a suggestion's source line,
// the transcript search's "@" mention, the Ask composer's person tags, the detected call's
// placeholder cards, the notes' save status and the limits of the opacity slider and resize grip.

#include "API/Models/Ask.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "MivraAssistant/AssistantTypes.h"
#include "MivraMeetingSettings/NotesScope.h"

#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace OverlayTabRules {

// "<prefix> just now" up to 9 whole seconds (also for a time in the future), else
// "<prefix> " + the duration + " ago".
QString relativeText(const QString &prefix, const QDateTime &at, const QDateTime &now);
// The live notes' status row: "Updating…", "Auto-updating summary" or "Updated … ago".
QString notesStatus(bool generating, const std::optional<QDateTime> &updatedAt,
                    const QDateTime &now);
// The assistant's header: "Listening for the conversation" before the first check, else
// "Checked … ago".
QString assistantStatus(const std::optional<QDateTime> &lastCheckAt, const QDateTime &now);

// A moment of the call as whole minutes and seconds, "%d:%02d", minutes not folded into hours;
// one before the start has "-" in front.
QString momentClock(double seconds);

// One source of an Ask answer as its chip: another meeting (its dashboard page, at its time when
// there is one), a moment of this meeting (shown in the transcript), a web link, or plain text.
struct AskSourceChip {
    enum class Kind { OtherMeeting, ThisMeeting, Link, Plain };
    Kind kind = Kind::Plain;
    QString time;  // "m:ss" when the source has a usable time
    QString label; // what the chip says besides the time
    QString tip;
    double seconds = 0; // ThisMeeting: the source's exact time
    QUrl url;           // OtherMeeting, Link: http or https
    friend bool operator==(const AskSourceChip &, const AskSourceChip &) = default;
};
AskSourceChip askSourceChip(const AssistantAskSource &source,
                            const std::optional<QString> &thisMeeting, const QUrl &dashboard);

// A suggestion's source in the transcript: a time button (when the time is usable) followed by
// " · speaker" and " — “text”" as far as they are present.
struct SourceLine {
    bool hasTime = false;
    QString clock;
    QString text;
    bool operator==(const SourceLine &) const = default;
};
SourceLine sourceLine(const std::optional<QString> &speaker, const QString &text,
                      std::optional<double> startSeconds);

// A suggestion's heading (the agenda line an answer relates to; other kinds have none) and its
// scope tag ("Shared agenda", "Personal", none without a scope).
QString suggestionHeading(AssistantSuggestionKind kind, const std::optional<QString> &relatedLine);
QString suggestionScopeTag(const std::optional<AssistantPrepScope> &scope);

// The owner after a live-notes bullet: "  ·  " and the owner, nothing without one.
QString ownerSuffix(const std::optional<QString> &owner);

// The "@" word being typed at the end of a transcript query, lower-cased and folded (possibly
// empty); none when the query ends with a space or its last word is not an "@" word.
std::optional<QString> activeMention(const QString &query);
// The query with its last word replaced by one "@" word per word of the speaker's name, and one
// trailing space.
QString completeMention(const QString &query, const QString &speakerName);

// The Ask composer: a person tag appended to the draft, the send button's test (blanks other
// than line breaks are blank), and the people offered (attendees and named speakers, once each,
// sorted).
QString appendPersonTag(const QString &draft, const QString &name);
bool canSend(const QString &draft);
QStringList people(const QStringList &attendees, const QStringList &observedSpeakers);

// A detected call's placeholder card for a tab.
struct PlaceholderCard {
    QString title;
    QString message;
};
PlaceholderCard detectedCard(MeetingOverlayState::Tab tab);

// The notes' save status in the prep tab's header: none, "Saving…", "Saved" or "Save failed".
QString saveStatusText(const QString &status);

// The stored "notesScope" text as a scope: exact words only.
std::optional<NotesScope> storedScope(const QString &text);

// The panel's opacity as the slider may set it, and the size a grip drag gives: the start size
// plus the pointer's movement on the screen, within the overlay's bounds.
double clampedOpacity(double opacity);
QSizeF resizedSize(QSizeF start, QPointF translation);

} // namespace OverlayTabRules
