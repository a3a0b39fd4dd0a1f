#include "OverlayTabRules.h"

#include "MivraAskText/AskAnswerText.h"
#include "MivraMeetingDisplay/WebAddresses.h"
#include "Transcript/TranscriptSearch.h"
#include "UI/Kit/Logic/Links.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QSet>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace OverlayTabRules {

QString relativeText(const QString &prefix, const QDateTime &at, const QDateTime &now)
{
    // Whole seconds, cut towards zero: 9.9 s is still "just now".
    const qint64 seconds = at.msecsTo(now) / 1000;
    if (seconds <= 9)
        return prefix + u" just now"_s;
    return prefix + u' ' + Kit::formatDuration(seconds) + u" ago"_s;
}

QString notesStatus(bool generating, const std::optional<QDateTime> &updatedAt,
                    const QDateTime &now)
{
    if (generating)
        return u"Updating…"_s;
    if (!updatedAt || !updatedAt->isValid())
        return u"Auto-updating summary"_s;
    return relativeText(u"Updated"_s, *updatedAt, now);
}

QString assistantStatus(const std::optional<QDateTime> &lastCheckAt, const QDateTime &now)
{
    if (!lastCheckAt || !lastCheckAt->isValid())
        return u"Listening for the conversation"_s;
    return relativeText(u"Checked"_s, *lastCheckAt, now);
}

AskSourceChip askSourceChip(const AssistantAskSource &source,
                            const std::optional<QString> &thisMeeting, const QUrl &dashboard)
{
    AskSourceChip chip;
    // Any finite time is a moment, one before the start too; one past what a count of seconds
    // holds is left out. The chip shows whole seconds and so does another meeting's link; this
    // meeting's transcript opens at the exact time, on the line nearest to it.
    std::optional<double> moment;
    if (source.seconds && std::isfinite(*source.seconds) &&
        std::abs(*source.seconds) <= AskText::kLatestMoment)
        moment = std::trunc(*source.seconds);
    const bool timed = moment.has_value();
    if (timed)
        chip.time = momentClock(*moment);
    if (source.meetingId && (!thisMeeting || *thisMeeting != *source.meetingId)) {
        chip.kind = AskSourceChip::Kind::OtherMeeting;
        chip.label = source.label;
        chip.tip = u"Open that meeting"_s;
        chip.url = MeetingDisplay::meetingWebUrl(dashboard, *source.meetingId);
        if (timed) {
            QUrlQuery query;
            query.addQueryItem(u"t"_s, QString::number(qint64(*moment)));
            chip.url.setQuery(query);
        }
        return chip;
    }
    if (timed) {
        chip.kind = AskSourceChip::Kind::ThisMeeting;
        chip.label = source.label.compare(u"this meeting"_s, Qt::CaseInsensitive) == 0
                         ? QString()
                         : source.label;
        chip.tip = u"Show in transcript"_s;
        chip.seconds = *source.seconds;
        return chip;
    }
    if (source.url && Kit::isWebLink(*source.url)) {
        chip.kind = AskSourceChip::Kind::Link;
        chip.label = !source.label.isEmpty()         ? source.label
                     : !source.url->host().isEmpty() ? source.url->host()
                                                     : source.url->toString();
        chip.tip = source.url->toString();
        chip.url = *source.url;
        return chip;
    }
    chip.label = source.label;
    return chip;
}

QString momentClock(double seconds)
{
    if (!std::isfinite(seconds))
        return {};
    // Far beyond any call: clamped, so the cast below stays defined. A time before the start
    // keeps its sign in front ("-0:05"), never inside the seconds.
    const qint64 whole = qint64(std::clamp(std::trunc(seconds), -1e15, 1e15));
    const qint64 size = std::abs(whole);
    return u"%1%2:%3"_s.arg(whole < 0 ? u"-"_s : QString())
        .arg(size / 60)
        .arg(size % 60, 2, 10, QLatin1Char('0'));
}

QString suggestionHeading(AssistantSuggestionKind kind, const std::optional<QString> &relatedLine)
{
    return kind == AssistantSuggestionKind::Answer ? relatedLine.value_or(QString()) : QString();
}

QString suggestionScopeTag(const std::optional<AssistantPrepScope> &scope)
{
    if (!scope)
        return {};
    return *scope == AssistantPrepScope::Shared ? QStringLiteral("Shared agenda")
                                                : QStringLiteral("Personal");
}

SourceLine sourceLine(const std::optional<QString> &speaker, const QString &text,
                      std::optional<double> startSeconds)
{
    SourceLine line;
    line.hasTime = startSeconds && std::isfinite(*startSeconds);
    if (line.hasTime)
        line.clock = momentClock(*startSeconds);
    const bool hasSpeaker = speaker && !speaker->isEmpty();
    if (hasSpeaker)
        line.text = line.hasTime ? u" · "_s + *speaker : *speaker;
    if (!text.isEmpty()) {
        line.text += line.hasTime || !line.text.isEmpty() ? u" — “"_s : u"“"_s;
        line.text += text + u"”"_s;
    }
    return line;
}

QString ownerSuffix(const std::optional<QString> &owner)
{
    return owner && !owner->isEmpty() ? u"  ·  "_s + *owner : QString();
}

namespace {

QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

std::optional<QString> activeMention(const QString &query)
{
    if (query.endsWith(u' '))
        return std::nullopt;
    const QStringList pieces = words(query);
    if (pieces.isEmpty() || !pieces.last().startsWith(u'@'))
        return std::nullopt;
    return TranscriptSearch::folded(pieces.last().mid(1).toLower());
}

QString completeMention(const QString &query, const QString &speakerName)
{
    QStringList tokens = words(query);
    if (!tokens.isEmpty())
        tokens.removeLast();
    for (const QString &part : words(speakerName))
        tokens.append(u'@' + part);
    return tokens.join(u' ') + u' ';
}

QString appendPersonTag(const QString &draft, const QString &name)
{
    QString out = draft;
    if (!out.isEmpty() && !out.endsWith(u' '))
        out += u' ';
    return out + u'@' + name + u' ';
}

bool canSend(const QString &draft)
{
    // Any blank but a line break is blank (a no-break or ideographic space too), as sending
    // trims it all away.
    return std::any_of(draft.cbegin(), draft.cend(), [](QChar c) {
        return c.category() != QChar::Separator_Space && c != u'\t';
    });
}

QStringList people(const QStringList &attendees, const QStringList &observedSpeakers)
{
    QSet<QString> names(attendees.cbegin(), attendees.cend());
    for (const QString &name : observedSpeakers)
        names.insert(name);
    QStringList out(names.cbegin(), names.cend());
    // Plain code-point order: "Zoe" before "adam".
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return out;
}

PlaceholderCard detectedCard(MeetingOverlayState::Tab tab)
{
    using Tab = MeetingOverlayState::Tab;
    switch (tab) {
    case Tab::LiveNotes:
        return {u"No live notes yet"_s, u"Hit Record and live meeting notes will build here."_s};
    case Tab::Transcript:
        return {u"Transcript is idle"_s, u"Hit Record to stream the live transcript here."_s};
    case Tab::MeetingNotes:
        return {u"Notes open with the recording"_s,
                u"Notes and marked moments attach to the meeting once recording starts."_s};
    case Tab::Assistant:
        return {u"Assistant joins with the recording"_s,
                u"Hit Record and suggestions will appear here as the conversation unfolds."_s};
    }
    return {};
}

QString saveStatusText(const QString &status)
{
    if (status == u"saving"_s)
        return u"Saving…"_s;
    if (status == u"saved"_s)
        return u"Saved"_s;
    if (status == u"error"_s)
        return u"Save failed"_s;
    return {};
}

std::optional<NotesScope> storedScope(const QString &text)
{
    return notesScopeFromRawValue(text);
}

double clampedOpacity(double opacity)
{
    if (!std::isfinite(opacity))
        return MeetingOverlayState::maxOpacity;
    return std::clamp(opacity, MeetingOverlayState::minOpacity, MeetingOverlayState::maxOpacity);
}

QSizeF resizedSize(QSizeF start, QPointF translation)
{
    return {std::clamp(start.width() + translation.x(), MeetingOverlayState::minWidth,
                       MeetingOverlayState::maxWidth),
            std::clamp(start.height() + translation.y(), MeetingOverlayState::minHeight,
                       MeetingOverlayState::maxHeight)};
}

} // namespace OverlayTabRules
