/*
 * Decides what the insights views show and offer, as free functions that work from their arguments
 * and keep no state. Times given as text are read through MeetingTime, and one that does not read
 * falls back to its raw text. Names are compared through a trimmed, lower-cased form. Where a
 * value can be absent, the functions tell absent apart from zero or false, and several results
 * depend on that difference.
 */
#include "InsightsRules.h"

#include "API/Models/Ask.h"
#include "MivraModelText/ModelText.h"
#include "Transcript/MeetingTime.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace InsightsRules {

// ---- Sidebar

QString topicKey(const QString &name)
{
    return name.trimmed().toLower();
}

QHash<QString, int> trackedTopicCounts(const TopicHits &hits)
{
    // Both lists feed one count: two team hits named "CRM" and a personal one named "crm " give 3
    // under "crm".
    QHash<QString, int> counts;
    for (const QList<TopicHit> *family : {&hits.team, &hits.personal})
        for (const TopicHit &hit : *family)
            ++counts[topicKey(hit.name)];
    return counts;
}

TimeLink timeLink(const std::optional<QString> &text, std::optional<double> durationHint)
{
    if (!text || text->isEmpty())
        return {};
    TimeLink link;
    link.shown = true;
    link.seconds = MeetingTime::healedSeconds(text, durationHint);
    link.label = MeetingTime::clock(link.seconds).value_or(*text);
    return link;
}

QString rangeEnd(const QString &end, std::optional<double> durationHint)
{
    return MeetingTime::clock(MeetingTime::healedSeconds(end, durationHint)).value_or(end);
}

QString personLine(const QString &prefix, const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return {};
    return prefix + *name;
}

bool showsSpeaker(const SpeakerStat &speaker)
{
    // An absent figure counts as a reason to show the card: 0, 0, 0 and none shows it, four zeros
    // hide it.
    const std::optional<double> figures[] = {speaker.wpm, speaker.talkTimePercent,
                                             speaker.totalWords, speaker.totalDuration};
    return std::any_of(std::begin(figures), std::end(figures),
                       [](const std::optional<double> &value) { return !value || *value != 0; });
}

// ---- Topic tracker strip

QList<Chip> chips(const QList<TopicHit> &hits)
{
    QList<Chip> out;
    for (const TopicHit &hit : hits) {
        // Hits are matched by tracker id, so two trackers of the same name keep separate chips.
        auto chip = std::find_if(out.begin(), out.end(),
                                 [&](const Chip &c) { return c.id == hit.trackerId; });
        if (chip != out.end())
            chip->hits.append(hit);
        else
            out.append(Chip{hit.trackerId, hit.name, {hit}});
    }
    return out;
}

QString chipLabel(const Chip &chip)
{
    return chip.name + u" ("_s + QString::number(chip.hits.size()) + u')';
}

int tappedCursor(const std::optional<QString> &activeId, int cursor, const Chip &chip)
{
    // Also keeps the remainder below from dividing by zero.
    if (chip.hits.isEmpty())
        return 0;
    // With three hits the cursor goes 0, 1, 2 and back to 0. The sum is made in 64 bits so that
    // the largest int does not overflow, and with no active id the comparison is false.
    if (activeId == chip.id)
        return int((qint64(cursor) + 1) % chip.hits.size());
    return 0;
}

QString matchText(const TopicHit &hit)
{
    QString text = u"\u201C"_s + hit.quote + u"\u201D"_s;
    if (hit.speaker)
        text += u" \u2014 "_s + *hit.speaker;
    return text;
}

std::optional<double> hitSeconds(const TopicHit &hit)
{
    if (!hit.startMs)
        return std::nullopt;
    return double(*hit.startMs) / 1000.0;
}

// ---- Findings banner

QString findingKindLabel(const QString &kind)
{
    return kind == u"your_area"_s ? u"Your area"_s : u"Reminder"_s;
}

QString findingSourceLine(const AssistantFinding &finding)
{
    const std::optional<QString> clock = MeetingTime::clock(finding.sourceStartSeconds);
    if (!clock)
        return {};
    if (finding.sourceSpeaker && !finding.sourceSpeaker->isEmpty())
        return *clock + u" \u00B7 "_s + *finding.sourceSpeaker;
    return *clock;
}

FindingAction findingAction(const AssistantFinding &finding)
{
    if (finding.kind != u"reminder"_s || finding.actionable == std::optional<bool>(false))
        return FindingAction::None;
    // False was ruled out above, so a value that is present here is true; an absent one means the
    // finding is still unclassified.
    return finding.actionable ? FindingAction::OpenSheet : FindingAction::Classify;
}

bool canCreateActionItem(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// ---- Track-phrase card

std::optional<QString> openingPhrase(const QString &selection)
{
    // Trimming comes before the cut so that leading blanks do not use up the 120 characters.
    const QString trimmed = selection.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Counted in characters as the reader sees them: one at the cut stays whole or goes whole.
    return ModelText::firstCharacters(trimmed, maxPhraseLength);
}

bool canAddTopic(const QString &phrase)
{
    // Trims as trackRequest does, so a phrase accepted here also yields a request.
    return !ModelText::trimHorizontal(phrase).isEmpty();
}

bool isAdmin(const QList<Team> &teams, const std::optional<QString> &activeTeamId)
{
    if (!activeTeamId)
        return false;
    for (const Team &team : teams)
        if (team.id == *activeTeamId)
            return team.memberRole == std::optional<QString>(u"admin"_s);
    return false;
}

QList<TopicTracker> pickableTrackers(const QList<TopicTracker> &trackers, const QString &name,
                                     bool admin)
{
    // A blank name leaves this empty and lets every permitted tracker through. The result is not
    // cut to shownSuggestions here.
    const QString typed = name.trimmed().toLower();
    QList<TopicTracker> out;
    for (const TopicTracker &tracker : trackers) {
        if (tracker.scope == u"team"_s && !admin)
            continue;
        if (typed.isEmpty() || tracker.name.toLower().contains(typed))
            out.append(tracker);
    }
    return out;
}

std::optional<TrackRequest> trackRequest(const QString &phrase, const QString &name,
                                         const QString &scope)
{
    const QString p = ModelText::trimHorizontal(phrase);
    if (p.isEmpty())
        return std::nullopt;
    // The phrase " pricing " with a blank name gives "pricing" for both.
    const QString n = ModelText::trimHorizontal(name);
    return TrackRequest{n.isEmpty() ? p : n, scope, p};
}

QPointF popoverOrigin(const QRectF &anchor, const QSizeF &popover, const QSizeF &container)
{
    constexpr double margin = 8;
    // The outer maximum covers a pane too small for the card: the corner then stays at 8 instead
    // of going negative.
    const double maxX = std::max(container.width() - popover.width() - margin, margin);
    const double maxY = std::max(container.height() - popover.height() - margin, margin);
    const double x = std::min(std::max(anchor.left(), margin), maxX);
    const double below = anchor.bottom() + margin;
    const double above = std::max(anchor.top() - popover.height() - margin, margin);
    // In an 800 by 600 pane, a 320 by 260 card for a selection at left 700, top 500, bottom 520
    // has limits 472 and 332. Below would be 528, so it goes above at 232, and x is held to 472.
    // The last minimum matters for a selection beneath the pane's bottom edge.
    const double y = std::min(below <= maxY ? below : above, maxY);
    return {x, y};
}

} // namespace InsightsRules
