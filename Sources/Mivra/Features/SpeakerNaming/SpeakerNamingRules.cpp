/*
 * Free functions that turn speaker overlay entries, suggestions and typed text into the names and
 * lists a view shows. They keep no state and return new values, so a caller can recompute after
 * any change. For a picker list the path is queryOf on the typed text, predefinedSpeakers on the
 * overlay, then a filter with that query. offersCustomName takes the raw input instead.
 */
#include "Features/SpeakerNaming/SpeakerNamingRules.h"

#include <QCollator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace SpeakerNaming {

QList<SpeakerSuggestion> pending(const QList<SpeakerSuggestion> &suggestions)
{
    QList<SpeakerSuggestion> out;
    for (const SpeakerSuggestion &s : suggestions)
        if (s.status == u"pending"_s)
            out.append(s);
    return out;
}

QString currentName(const SpeakerMetaMap &speakers, const QString &code)
{
    const auto it = speakers.constFind(code);
    // An entry can exist without a name, so a found key is not enough. A code "S1" with such an
    // entry still shows as "S1".
    if (it == speakers.cend() || !it->name)
        return code;
    return *it->name;
}

QString proposedName(const SpeakerSuggestion &suggestion)
{
    // Candidate order decides: a later "context" candidate is not looked at once one has matched.
    for (const SpeakerSuggestionCandidate &c : suggestion.candidates)
        if (c.kind == u"context"_s)
            return c.name;
    return suggestion.name;
}

QString kindLabel(const QString &kind)
{
    if (kind == u"context"_s || kind == u"participant"_s)
        return kind;
    if (kind == u"team-member"_s)
        return u"member"_s;
    // The fallback takes in unknown kinds too, so a new kind needs its own branch above to read
    // differently.
    return u"contact"_s;
}

QString kindTag(const QString &kind)
{
    return kindLabel(kind).toUpper();
}

QString candidateTitle(const SpeakerSuggestionCandidate &candidate)
{
    QString out = candidate.name;
    // Without an e-mail the separator goes too: "Ann" of kind "team-member" gives "Ann  (member)".
    if (candidate.email)
        out += u" \u00B7 "_s + *candidate.email;
    return out + u"  ("_s + kindLabel(candidate.kind) + u')';
}

QList<PredefinedSpeaker> predefinedSpeakers(const SpeakerMetaMap &speakers)
{
    QList<PredefinedSpeaker> out;
    out.reserve(speakers.size());
    // QMap iterates in key order, which is the order the stable sort below keeps for equal names.
    for (auto it = speakers.cbegin(); it != speakers.cend(); ++it)
        out.append({it.key(), it->name.value_or(it.key()), it->email});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal names keep the overlay's (code) order.
    std::stable_sort(out.begin(), out.end(),
                     [&collator](const PredefinedSpeaker &a, const PredefinedSpeaker &b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return out;
}

QString queryOf(const QString &input)
{
    return input.trimmed().toLower();
}

QList<PredefinedSpeaker> filterSpeakers(const QList<PredefinedSpeaker> &speakers,
                                        const QString &query)
{
    if (query.isEmpty())
        return speakers;
    QList<PredefinedSpeaker> out;
    for (const PredefinedSpeaker &s : speakers) {
        const QString text =
            (s.name + u' ' + s.email.value_or(QString()) + u' ' + s.code).toLower();
        // Only the text is lower-cased here, so the query must already come from queryOf. A query
        // of "Ann" would match nothing.
        if (text.contains(query))
            out.append(s);
    }
    return out;
}

QList<TeamMemberUser> filterMembers(const QList<TeamMemberUser> &members, const QString &query)
{
    if (query.isEmpty())
        return members;
    QList<TeamMemberUser> out;
    for (const TeamMemberUser &m : members) {
        const QString text = (m.displayName() + u' ' + m.email.value_or(QString())).toLower();
        if (text.contains(query))
            out.append(m);
    }
    return out;
}

bool offersCustomName(const QString &input, const QList<PredefinedSpeaker> &speakers)
{
    // The comparison keeps case, unlike the filters: typing "ann" lists an existing "Ann" and
    // still offers "ann" as a new name.
    const QString name = input.trimmed();
    if (name.isEmpty())
        return false;
    return std::none_of(speakers.cbegin(), speakers.cend(),
                        [&name](const PredefinedSpeaker &s) { return s.name == name; });
}

} // namespace SpeakerNaming
