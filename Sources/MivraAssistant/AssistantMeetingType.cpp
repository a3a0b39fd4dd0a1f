/*
 * Maps each meeting type to its stored name, display label, two seats and the prompt text for the
 * chosen seat, and handles the per-seat set of disabled suggestion kinds. A type and a side string
 * travel together: sides offers the side values, defaultSide picks one, promptFocus turns the pair
 * into text, and assistantThemeInstruction adds the user's objective. The same pair forms the
 * storage key for disabled kinds, which encode and decode turn to and from a comma-separated
 * string. The functions keep no changing state, but the side strings are repeated in several of
 * them and must agree.
 */
#include "MivraAssistant/AssistantMeetingType.h"

#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantText.h"

#include <algorithm>

// These strings become part of storageKey, so changing one makes preferences saved under the old
// key unreachable.
QString rawValue(AssistantMeetingType type)
{
    switch (type) {
    case AssistantMeetingType::General:
        return QStringLiteral("general");
    case AssistantMeetingType::Sales:
        return QStringLiteral("sales");
    case AssistantMeetingType::Interview:
        return QStringLiteral("interview");
    case AssistantMeetingType::OneOnOne:
        return QStringLiteral("one_on_one");
    case AssistantMeetingType::Standup:
        return QStringLiteral("standup");
    case AssistantMeetingType::Presentation:
        return QStringLiteral("presentation");
    case AssistantMeetingType::Negotiation:
        return QStringLiteral("negotiation");
    case AssistantMeetingType::CustomerSuccess:
        return QStringLiteral("customer_success");
    }
    // Reached only for a value that is none of the enumerators, such as one cast from an integer.
    // Leaving out a default label lets the compiler warn when a new enumerator has no case.
    return {};
}

QString label(AssistantMeetingType type)
{
    switch (type) {
    case AssistantMeetingType::General:
        return QStringLiteral("General");
    case AssistantMeetingType::Sales:
        return QStringLiteral("Sales call");
    case AssistantMeetingType::Interview:
        return QStringLiteral("Interview");
    case AssistantMeetingType::OneOnOne:
        return QStringLiteral("1:1");
    case AssistantMeetingType::Standup:
        return QStringLiteral("Standup / sync");
    case AssistantMeetingType::Presentation:
        return QStringLiteral("Presentation");
    case AssistantMeetingType::Negotiation:
        return QStringLiteral("Negotiation");
    case AssistantMeetingType::CustomerSuccess:
        return QStringLiteral("Customer success");
    }
    return {};
}

// The list is built once, on first use, and lives until the program ends, so callers may keep the
// reference. C++ cannot enumerate an enum by itself: a new meeting type has to be added here by
// hand as well as in the switches.
template <> const QList<AssistantMeetingType> &allCases<AssistantMeetingType>()
{
    static const QList<AssistantMeetingType> cases{
        AssistantMeetingType::General,     AssistantMeetingType::Sales,
        AssistantMeetingType::Interview,   AssistantMeetingType::OneOnOne,
        AssistantMeetingType::Standup,     AssistantMeetingType::Presentation,
        AssistantMeetingType::Negotiation, AssistantMeetingType::CustomerSuccess};
    return cases;
}

namespace AssistantMeetingTypes {

// The order of the two seats matters: defaultSide takes the first one for the types it has no case
// for. The first string of each seat is the value matched in promptFocus and written into storage
// keys, while the second is its label. Rewording a label is harmless to both, but changing a value
// means changing defaultSide, promptFocus and any saved keys too.
QList<AssistantSeat> sides(AssistantMeetingType type)
{
    auto pair = [](const char *v1, const char *l1, const char *v2, const char *l2) {
        return QList<AssistantSeat>{{QString::fromUtf8(v1), QString::fromUtf8(l1)},
                                    {QString::fromUtf8(v2), QString::fromUtf8(l2)}};
    };
    switch (type) {
    case AssistantMeetingType::General:
        return pair("host", "Host", "participant", "Participant");
    case AssistantMeetingType::Sales:
        return pair("seller", "Seller", "buyer", "Buyer");
    case AssistantMeetingType::Interview:
        return pair("interviewer", "Interviewer", "candidate", "Candidate");
    case AssistantMeetingType::OneOnOne:
        return pair("manager", "Manager", "report", "Report");
    case AssistantMeetingType::Standup:
        // The second seat shares its label with the General one, but its value is "member", not
        // "participant". defaultSide has to return the same value, or the result would match no
        // seat in this list.
        return pair("host", "Host", "member", "Participant");
    case AssistantMeetingType::Presentation:
        return pair("presenter", "Presenting", "audience", "Audience");
    case AssistantMeetingType::Negotiation:
        return pair("our_side", "Leading our side", "their_side", "Responding to their terms");
    case AssistantMeetingType::CustomerSuccess:
        return pair("vendor", "Vendor side", "customer", "Customer side");
    }
    return {};
}

// Combines the meeting type with the calendar role, which may be missing. For example, Standup
// with no role gives "member", Standup as organizer gives "host", and Sales gives "seller"
// whatever the role.
QString defaultSide(AssistantMeetingType type, std::optional<AssistantCalendarRole> calendarRole)
{
    // Comparing an empty optional with a value yields false, so a missing role is treated like
    // that of someone who did not organize the meeting.
    const bool organizer = calendarRole == AssistantCalendarRole::Organizer;
    switch (type) {
    case AssistantMeetingType::General:
        return organizer ? QStringLiteral("host") : QStringLiteral("participant");
    case AssistantMeetingType::Standup:
        return organizer ? QStringLiteral("host") : QStringLiteral("member");
    case AssistantMeetingType::Presentation:
        return organizer ? QStringLiteral("presenter") : QStringLiteral("audience");
    default:
        // Organizing the meeting does not tell which seat the user has in these types, so the
        // first seat is used. first() needs a non-empty list: a new type must get its case in
        // sides before it can reach this line.
        return sides(type).first().value;
    }
}

// Matching is exact and case-sensitive, and the style names are a different vocabulary from
// rawValue: "1-1" here stands against "one_on_one" there. Missing and unlisted styles both become
// General. Negotiation and CustomerSuccess are never returned, so they have to be chosen in some
// other way.
AssistantMeetingType fromSummaryStyle(const std::optional<QString> &style)
{
    if (!style)
        return AssistantMeetingType::General;
    const QString &s = *style;
    if (s == QLatin1String("sales-call"))
        return AssistantMeetingType::Sales;
    if (s == QLatin1String("interview") || s == QLatin1String("job-interview"))
        return AssistantMeetingType::Interview;
    if (s == QLatin1String("1-1"))
        return AssistantMeetingType::OneOnOne;
    if (s == QLatin1String("standup"))
        return AssistantMeetingType::Standup;
    if (s == QLatin1String("presentation"))
        return AssistantMeetingType::Presentation;
    return AssistantMeetingType::General;
}

// Each type has two texts, and the side decides between them. Only the first seat's values are
// tested; everything else, including an empty or misspelt side, gets the second text. Sales with
// "seller" yields the selling text, while Sales with "host" yields the buyer's. A side left over
// from another meeting type therefore raises no error but can select the wrong advice.
QString promptFocus(AssistantMeetingType type, const QString &side)
{
    // Holds side by reference, which is fine because the lambda is used only inside this call.
    auto pick = [&side](std::initializer_list<const char *> firstSides, const char *first,
                        const char *other) {
        for (const char *s : firstSides) {
            if (side == QLatin1String(s))
                return QString::fromUtf8(first);
        }
        return QString::fromUtf8(other);
    };
    switch (type) {
    case AssistantMeetingType::General:
        return pick({"host"},
                    "You run this meeting. Valuable: decisions left hanging, agenda drift, quiet "
                    "participants who should be heard, commitments without owners.",
                    "You attend this meeting. Ignore small talk. Surface anything genuinely "
                    "useful: a novel follow-up question, a notable fact, theme, contradiction, or "
                    "detail worth remembering, a reminder or open thread, a moment where the "
                    "user's input is expected, a commitment assigned to them, or a topic "
                    "affecting their work. The user may simply listen; questions are optional.");
    case AssistantMeetingType::Sales:
        return pick({"seller"},
                    "You are on the selling side. Valuable: buying signals worth reinforcing, "
                    "unhandled objections, pricing concerns left open, pinning next steps with "
                    "owner and date, unengaged stakeholders.",
                    "You are the buyer. Valuable: due-diligence gaps (pricing details, contract "
                    "terms, support SLAs left vague), pressure tactics worth resisting, claims "
                    "that deserve proof, comparison points against alternatives.");
    case AssistantMeetingType::Interview:
        return pick({"interviewer"},
                    "You are interviewing the candidate. Valuable: claims that deserve probing "
                    "with follow-ups, competency areas from the prep notes not yet assessed, "
                    "leading questions to avoid, time balance across topics.",
                    "You are the candidate. Valuable: questions YOU should ask about the role, "
                    "red flags worth clarifying (on-call, attrition, scope), moments to bring up "
                    "prepared talking points, compensation timing.");
    case AssistantMeetingType::OneOnOne:
        return pick({"manager"},
                    "You manage this person. Valuable: feedback moments being glossed over, "
                    "career topics parked repeatedly, workload signals, commitments you make to "
                    "them worth pinning.",
                    "This is your 1:1 with your manager. Valuable: asks you prepared but haven't "
                    "made, vague feedback worth pinning to specifics, commitments your manager "
                    "makes to you, growth topics being skipped.");
    case AssistantMeetingType::Standup:
        // Two values lead to the facilitator's text. sides offers only "host" for this seat, so
        // "facilitator" can arrive only from a caller that did not take its value from there.
        return pick({"host", "facilitator"},
                    "You facilitate this sync. Valuable: blockers without owners, vague estimates "
                    "worth pinning, cross-team dependencies mentioned in passing, discussions "
                    "that should be taken offline.",
                    "You are a team member in this sync. Valuable: bugs or design issues in "
                    "systems they own, dependencies on your work mentioned by others, blockers "
                    "you should raise, commitments being attributed to you.");
    case AssistantMeetingType::Presentation:
        return pick({"presenter"},
                    "You are presenting. Valuable: audience questions left unanswered, sections "
                    "from the prep notes not yet covered, confusion signals, time checks against "
                    "remaining material.",
                    "You are in the audience. Valuable: claims worth questioning, items relevant "
                    "to your prep notes, action items being created that affect you.");
    case AssistantMeetingType::Negotiation:
        return pick({"our_side"},
                    "You lead your side of a negotiation. Valuable: concessions made without "
                    "reciprocity, anchor points worth setting, terms left ambiguous that favor "
                    "the other side, walk-away signals.",
                    "You respond to the other side's terms. Valuable: hidden conditions in their "
                    "proposals, deadlines used as pressure, points where silence beats "
                    "agreement, terms worth countering.");
    case AssistantMeetingType::CustomerSuccess:
        return pick({"vendor"},
                    "You represent the vendor with a customer. Valuable: churn signals, "
                    "escalations glossed over, promised follow-ups worth pinning with dates, "
                    "expansion opportunities mentioned in passing.",
                    "You are the customer. Valuable: promised fixes without dates, SLA "
                    "commitments worth pinning, workarounds being framed as solutions, renewal "
                    "leverage points.");
    }
    return {};
}

} // namespace AssistantMeetingTypes

// The seat's focus text comes first, and the objective is appended with wording that ranks it
// above the other advice.
QString assistantThemeInstruction(AssistantMeetingType type, const QString &side,
                                  const QString &objective)
{
    const QString focus = AssistantMeetingTypes::promptFocus(type, side);
    const QString trimmed = objective.trimmed();
    // An objective made only of blanks counts as none; without this check the prompt would
    // announce an objective and then state nothing.
    if (trimmed.isEmpty())
        return focus;
    return focus + QStringLiteral("\nThe user's stated objective for this meeting: ") +
           AssistantText::capped(trimmed, 200) +
           QStringLiteral(". This outranks everything else: while the conversation has not yet "
                          "addressed it, prefer a suggestion that advances the objective over any "
                          "other observation \u2014 including a question the user could ask that "
                          "steers toward it.");
}

namespace AssistantKindPreferences {

// Sales with "seller" gives "assistantDisabledKinds.sales:seller". Each seat of a type thus has
// its own preferences, and switching seats switches the set. The side is not checked, so an
// unknown one simply forms another key.
QString storageKey(AssistantMeetingType type, const QString &side)
{
    return QStringLiteral("assistantDisabledKinds.") + rawValue(type) + QLatin1Char(':') + side;
}

// Turns the profile's list of allowed kinds into its complement, since preferences are stored as
// disabled kinds.
AssistantKindSet defaultDisabled(const AssistantSeatProfile &profile)
{
    // An empty allowed set means the profile sets no limit, so nothing is disabled. Without this
    // early return the loop below would disable every listed kind.
    if (profile.allowedKinds.isEmpty())
        return {};
    AssistantKindSet disabled;
    for (AssistantSuggestionKind kind : allCases<AssistantSuggestionKind>()) {
        if (!profile.allowedKinds.contains(kind))
            disabled.insert(kind);
    }
    return disabled;
}

// Keeps two cases apart: nullopt means nothing was ever stored, so a caller can fall back to
// defaultDisabled, while an engaged but empty set means a stored choice with nothing disabled.
// Testing the set for emptiness instead would lose that difference.
std::optional<AssistantKindSet> decode(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    AssistantKindSet kinds;
    for (const QString &piece : stored->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A piece that names no known kind is dropped without failing the rest, so one unknown
        // name does not discard the other choices. Repeated names collapse in the set.
        if (const auto kind = fromRawValue<AssistantSuggestionKind>(piece))
            kinds.insert(*kind);
    }
    return kinds;
}

QString encode(const AssistantKindSet &kinds)
{
    QStringList raws;
    for (AssistantSuggestionKind kind : kinds)
        raws.append(rawValue(kind));
    // Sorting makes the string depend on the contents of the set and not on its iteration order,
    // so equal sets encode to equal strings.
    std::sort(raws.begin(), raws.end());
    return raws.join(QLatin1Char(','));
}

// The complement over allCases. A kind missing from that list would not be returned here even when
// it is not disabled.
AssistantKindSet allowedKinds(const AssistantKindSet &disabled)
{
    AssistantKindSet allowed;
    for (AssistantSuggestionKind kind : allCases<AssistantSuggestionKind>()) {
        if (!disabled.contains(kind))
            allowed.insert(kind);
    }
    return allowed;
}

// Changes a copy and leaves the argument as it was, so the caller must keep the result. Toggling
// the same kind twice gives back the starting set.
AssistantKindSet toggled(AssistantSuggestionKind kind, const AssistantKindSet &kinds)
{
    AssistantKindSet result = kinds;
    if (result.contains(kind))
        result.remove(kind);
    else
        result.insert(kind);
    return result;
}

} // namespace AssistantKindPreferences
