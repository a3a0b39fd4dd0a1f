/*
 * Converts the service's records for an answer and its question into display values: what a source
 * chip links to, which card rows appear, and where a question breaks into text and mention chips.
 * The two `of` builders are stateless and take wording and colours from the `AskViews` helpers. A
 * mention's title and date form its token, and the question is searched for that token. Only
 * `AskSuggestionLook` keeps state, a tone and a hover flag, and it works its colours out again on
 * each read.
 */
#include "UI/AskViews/AskViewTypes.h"

#include "Look/Tokens.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraAskText/AskLabels.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

AskSourceChip AskSourceChip::of(const AssistantAskSource &source, int index, const QString &scopeId)
{
    AskSourceChip chip;
    chip.index = index;
    chip.label = source.label;
    // A time that cannot be a moment of a meeting is left out, as if there were none.
    const std::optional<double> moment = AskText::momentSeconds(source.seconds);
    const bool finite = moment.has_value();
    if (finite)
        chip.clock = AskText::formatSourceClock(*moment);
    // With an empty scope there is no current meeting, so a source that names any meeting counts
    // as another one.
    const bool other = source.meetingId && (scopeId.isEmpty() || *source.meetingId != scopeId);
    chip.clickable = other || finite || source.url.has_value();
    if (other)
        chip.help = u"Open that meeting"_s;
    else if (finite)
        chip.help = u"Show in transcript"_s;
    else if (!source.url)
        chip.help = source.label;
    else
        // As written ("%20" stays), on one line of a tooltip.
        chip.help = AskText::lineCut(source.url->toString(QUrl::FullyEncoded), 400);
    // The order decides the look: another meeting wins even when the source also has a time or a
    // URL, and a moment wins over a URL. It matches the order used for `help`, so the tooltip and
    // the look describe the same target; change both together.
    if (other) {
        chip.look = AskChipLook::Other;
    } else if (finite) {
        chip.look = AskChipLook::Moment;
        // The clock already places the moment in this meeting, so "This meeting" at 65 s shows the
        // clock alone, in whatever letter case the label comes.
        chip.showLabel = !source.label.isEmpty() && source.label.toLower() != u"this meeting"_s;
    } else if (source.url) {
        chip.look = AskChipLook::Web;
    } else {
        chip.look = AskChipLook::Plain;
    }
    return chip;
}

QList<AskCard> AskCard::of(const QList<AssistantAskCard> &cards, const QString &scopeId, Look look)
{
    const bool overlay = look == Look::Overlay;
    QList<AskCard> out;
    for (const AssistantAskCard &card : cards) {
        AskCard view;
        if (card.kind == u"action_items"_s && card.items && !card.items->isEmpty()) {
            view.kind = AskCardKind::Actions;
            for (const AssistantAskCardActionItem &item : *card.items) {
                AskCardItem row;
                row.actionItemId = item.actionItemId;
                row.text = item.text;
                // Only the shown word is cut. The flags and the pill below compare the raw
                // `item.status`, so the cut cannot change which status a row counts as.
                row.status = AskText::lineCut(item.status, AskCardItem::kStatusCharacters);
                row.owner = item.assignee.value_or(u"Unassigned"_s);
                if (!overlay)
                    row.note = AskViews::meetingNote(item, scopeId);
                row.isOpen = item.status == u"open"_s;
                row.done = AskViews::isDone(item.status);
                row.dismissed = item.status == u"dismissed"_s;
                if (!overlay)
                    std::tie(row.pillText, row.pillFill) = AskViews::statusPill(item.status);
                view.items.push_back(row);
            }
        } else if (card.kind == u"speakers"_s && card.speakers && !card.speakers->isEmpty()) {
            view.kind = AskCardKind::Talk;
            // The upper case covers the title too: "Weekly sync" gives "TALK TIME · WEEKLY SYNC"
            // in the dock, while the overlay keeps "TALK TIME".
            view.header =
                (card.title && !overlay ? u"Talk time \u00B7 "_s + *card.title : u"Talk time"_s)
                    .toUpper();
            for (const AssistantAskCardSpeaker &speaker : *card.speakers) {
                // Rows are taken in the order they arrive and are not sorted here, so these five
                // are the largest shares only when the list comes sorted that way.
                if (overlay && view.speakers.size() == 5)
                    break;
                AskSpeakerRow row;
                row.name = speaker.name;
                row.you = speaker.you;
                // The overlay's bar keeps its own 2-px floor, so a silent speaker's is 2 px.
                row.fraction =
                    std::clamp(double(speaker.talkTimePercent), overlay ? 0.0 : 2.0, 100.0) / 100.0;
                // The text uses the share before the floor: a dock speaker at 1 % gets a 0.02 bar
                // but still reads "1%".
                row.figures = QString::number(speaker.talkTimePercent) + u"%"_s;
                if (!overlay)
                    row.figures += u" \u00B7 "_s + AskViews::minutes(speaker.minutes) + u"m"_s;
                view.speakers.push_back(row);
            }
        } else {
            continue;
        }
        out.push_back(view);
    }
    return out;
}

AskSuggestionLook::Colours AskSuggestionLook::colours(SuggestionTone::Value tone, bool hovering)
{
    using namespace Look::Palette;
    const QColor none = Qt::transparent;
    switch (tone) {
    case SuggestionTone::Starter:
        return {Look::color(hovering ? gray100 : gray50), Look::color(hovering ? gray900 : gray700),
                none};
    case SuggestionTone::Context: {
        QColor fill = Look::color(blue50);
        fill.setAlphaF(0.6f);
        return {hovering ? Look::color(blue100) : fill, Look::color(blue900), Look::color(blue100)};
    }
    case SuggestionTone::FollowUp:
        return {hovering ? Look::color(gray50) : none, Look::color(gray700),
                Look::color(hovering ? gray300 : gray200)};
    }
    // Reached only for a number outside the enumerators, and gives invalid colours. `setTone`
    // clamps, so the properties do not get here.
    return {};
}

void AskSuggestionLook::setTone(int tone)
{
    // QML passes a plain int, so 7 becomes `FollowUp` and -1 becomes `Starter`. The clamp relies
    // on these being the first and last enumerators; a tone added after `FollowUp` needs the bound
    // moved.
    const auto value = SuggestionTone::Value(
        std::clamp(tone, int(SuggestionTone::Starter), int(SuggestionTone::FollowUp)));
    if (value == m_tone)
        return;
    m_tone = value;
    Q_EMIT changed();
}

// All five properties share one signal, so a hover change also makes QML bindings read the fill,
// text and border again.
void AskSuggestionLook::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    Q_EMIT changed();
}

namespace AskViews {

QString minutes(double value)
{
    if (!std::isfinite(value))
        return u"0"_s;
    // 9e15 lies below 2^53, so a whole value under it converts to `qint64` exactly. The test sees
    // the value before rounding: 11.97 is not whole and reads "12.0".
    if (value == std::round(value) && std::abs(value) < 9e15)
        return QString::number(qint64(std::round(value)));
    return QString::asprintf("%.1f", value);
}

QString meetingNote(const AssistantAskCardActionItem &item, const QString &scopeId)
{
    QStringList parts;
    // An empty scope becomes `nullopt`, so an item that carries a meeting id differs from it and
    // keeps its title in the note.
    const std::optional<QString> scope =
        scopeId.isEmpty() ? std::nullopt : std::optional<QString>(scopeId);
    if (item.meetingTitle && item.meetingId != scope)
        parts << *item.meetingTitle;
    if (item.date)
        if (const std::optional<QDateTime> day = AskText::parseISODate(*item.date))
            parts << AskText::shortDay(*day);
    return parts.join(u", "_s);
}

// Shared by a card row's `done` flag and `statusPill`, so a further word for done added here
// reaches both.
bool isDone(const QString &status)
{
    return status == u"completed"_s || status == u"complete"_s;
}

QPair<QColor, QColor> statusPill(const QString &status)
{
    using namespace Look::Palette;
    if (isDone(status))
        return {Look::color(emerald700), Look::color(emerald50)};
    if (status == u"dismissed"_s)
        return {Look::color(gray500), Look::color(gray100)};
    return {Look::color(blue700), Look::color(blue50)};
}

// `value_or` falls back only when a field is absent. A person's name that is present but empty
// gives an empty title, hence a lone "@" as token, which `questionPieces` skips.
QString mentionTitle(const AssistantAskMention &mention)
{
    if (mention.kind == u"meeting"_s)
        return mention.label.value_or(mention.meetingId.value_or(QString()));
    return mention.name.value_or(mention.email.value_or(QString()));
}

std::optional<QString> mentionDate(const AssistantAskMention &mention)
{
    if (mention.kind != u"meeting"_s || !mention.callAt)
        return std::nullopt;
    const std::optional<QDateTime> when = AskText::parseISODate(*mention.callAt);
    if (!when)
        return std::nullopt;
    return AskText::shortDay(*when);
}

// The email comes before the name here, the reverse of `mentionTitle`, so two people of one name
// but different emails keep separate keys. Meeting ids keep their letter case.
QString mentionKey(const AssistantAskMention &mention)
{
    if (mention.kind == u"meeting"_s)
        return u"meeting:"_s + mention.meetingId.value_or(QString());
    return (u"person:"_s + mention.email.value_or(mention.name.value_or(QString()))).toLower();
}

// `questionPieces` looks for exactly this text, so a change to the separator or the day's format
// stops it from matching questions written with the earlier form.
QString mentionToken(const AssistantAskMention &mention)
{
    QString token = u"@"_s + mentionTitle(mention);
    if (const std::optional<QString> day = mentionDate(mention))
        token += u" \u00B7 "_s + *day;
    return token;
}

QList<QuestionPiece> questionPieces(const QString &question,
                                    const QList<AssistantAskMention> &mentions)
{
    // Longest token first (a stable sort keeps the mentions' order among equals).
    QList<QPair<QString, AssistantAskMention>> tokens;
    for (const AssistantAskMention &m : mentions)
        tokens.push_back({mentionToken(m), m});
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // With "@Design review" and "@Design", the question "Ask @Design review now" has both tokens
    // at 4. Only a strictly earlier hit replaces the winner, so the longer one, met first, stays.
    // The pieces are "Ask ", the chip and, from 4 + 14 = 18, " now".
    QList<QuestionPiece> pieces;
    qsizetype at = 0;
    while (at < question.size()) {
        qsizetype best = -1;
        const QPair<QString, AssistantAskMention> *winner = nullptr;
        for (const auto &token : tokens) {
            const qsizetype found = token.first.size() > 1 ? question.indexOf(token.first, at) : -1;
            if (found >= 0 && (best < 0 || found < best)) {
                best = found;
                winner = &token;
            }
        }
        if (!winner) {
            pieces.push_back({question.mid(at), std::nullopt});
            break;
        }
        if (best > at)
            pieces.push_back({question.mid(at, best - at), std::nullopt});
        pieces.push_back({QString(), winner->second});
        // A winning token has at least two characters, so `at` moves forward on each pass and the
        // loop ends.
        at = best + winner->first.size();
    }
    return pieces;
}

} // namespace AskViews
