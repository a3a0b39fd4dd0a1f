/*
 * Collects tags from a typed question in three scans of the same text: meeting links, e-mail
 * addresses, then "@" followed by a known name. The scans append to one list in that order, and a
 * last pass drops equal tags while keeping the first of each.
 */
#include "MivraAssistant/AssistantAskTags.h"

#include "MivraAssistant/AssistantUnicode.h"
#include "MivraModelText/ModelText.h"

#include <QRegularExpression>

#include <algorithm>

namespace AssistantAskTags {

QList<AssistantAskTag> parse(const QString &text, const QStringList &people)
{
    // Unicode classes: a no-break or ideographic space ends an address as a plain space does.
    static const QRegularExpression meetingLink = AssistantUnicode::pattern(
        QStringLiteral("(?:https?://[^\\s/]+)?/dashboard/meeting/([A-Za-z0-9_-]{6,80})"));
    static const QRegularExpression email =
        AssistantUnicode::pattern(QStringLiteral("[^\\s@<>()]+@[^\\s@<>()]+\\.[^\\s@<>(),;:]+"));
    QList<AssistantAskTag> found;
    if (text.isEmpty())
        return found;
    for (auto it = meetingLink.globalMatch(text); it.hasNext();)
        found.append(AssistantAskTag::meeting(it.next().captured(1)));
    for (auto it = email.globalMatch(text); it.hasNext();) {
        const QString address = it.next().captured(0).toLower();
        found.append(AssistantAskTag::person(address, address));
    }

    const QString lowered = text.toLower();
    QStringList byLength = people;
    // The longest names must come first, because the check below skips a key only if a longer key
    // is already tagged. The stable sort keeps the caller's order among names of equal length.
    std::stable_sort(byLength.begin(), byLength.end(), [](const QString &a, const QString &b) {
        return ModelText::characterCount(a) > ModelText::characterCount(b);
    });
    QStringList tagged;
    for (const QString &name : std::as_const(byLength)) {
        if (name.isEmpty())
            continue;
        const QString key = u'@' + name.toLower();
        if (!lowered.contains(key))
            continue;
        // With "Ann Lee" and "Ann" known, "@Ann Lee" tags the longer name; "@ann" lies inside
        // "@ann lee" and is skipped.
        if (std::any_of(tagged.cbegin(), tagged.cend(),
                        [&](const QString &longer) { return longer.contains(key); }))
            continue;
        found.append(AssistantAskTag::person(name));
        tagged << key;
    }

    QList<AssistantAskTag> unique;
    for (const AssistantAskTag &tag : std::as_const(found))
        if (!unique.contains(tag))
            unique.append(tag);
    return unique;
}

} // namespace AssistantAskTags
