/*
 * Reduces a list of people to the avatars to draw and the names left behind the counter, and works
 * out where initials fit in a partly covered disc. avatarStack passes over the list once, settling
 * colour and initials for the people shown and only collecting names for the rest. The functions
 * keep no state between calls, and the two page styles are built on first use and returned by
 * reference for the life of the process.
 */
#include "AvatarStack.h"

#include "Look/Colors.h"
#include "Look/Tokens.h"

#include <algorithm>

#include <QRegularExpression>

namespace Kit {

AvatarStack avatarStack(const QList<StackPerson> &people, const AvatarStackStyle &style)
{
    AvatarStack stack;
    // A negative maxShown counts as 0 and a large one stops at the list's end: five people with
    // maxShown 3 give three avatars and a hiddenCount of 2.
    const qsizetype shown = std::min<qsizetype>(std::max(0, style.maxShown), people.size());
    for (qsizetype i = 0; i < people.size(); ++i) {
        const StackPerson &person = people[i];
        stack.names << person.name;
        if (i >= shown) {
            stack.hiddenNames << person.name;
            continue;
        }
        // With five colours the sixth person (i = 5) takes the first again; the empty test also
        // keeps the modulo from dividing by zero.
        const quint32 byPosition =
            style.palette.isEmpty() ? 0x2E5BFF : style.palette[i % style.palette.size()];
        const QColor tint =
            person.colorHex
                ? Look::colorFromHex(*person.colorHex, style.unusableColor.value_or(byPosition))
                : Look::color(byPosition);
        stack.shown.push_back({person.id, person.name,
                               person.initials.value_or(nameInitials(person.name)),
                               person.pictureUrl, tint});
    }
    stack.hiddenCount = int(people.size() - shown);
    return stack;
}

QString nameInitials(const QString &name)
{
    // Any Unicode white space parts words (a no-break space, a line separator), not only ASCII;
    // NEL is white space too, though PCRE counts it a control character.
    // Only the first two words are read, however long the name.
    static const QRegularExpression word(QStringLiteral("[^\\s\\x{85}.@_\\-]+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    // "ada.lovelace@home" gives "a" and "l", so "AL"; the third word is never matched.
    QString result;
    QRegularExpressionMatchIterator words = word.globalMatch(name);
    for (int taken = 0; taken < 2 && words.hasNext(); ++taken)
        result += Look::firstGrapheme(words.next().captured());
    if (result.isEmpty())
        result = Look::firstGrapheme(name);
    return result.toUpper();
}

InitialsFit fitInitials(qreal width, qreal firstWidth, qreal size, qreal uncovered, qreal ring)
{
    const qreal centre = size / 2;
    if (uncovered >= size || centre + width / 2 <= uncovered)
        return {centre, 1, false};
    // What shows of the disc: from inside its ring to the next avatar's edge.
    const qreal left = std::max<qreal>(0, ring) + 1;
    // A cover that starts inside the ring would make the room negative; this holds it at zero.
    const qreal right = std::max(left, uncovered);
    const qreal room = right - left;
    // Size 40, ring 2, uncovered 28, width 20: left is 3 and room 25, so the centre moves from 20
    // to 18 and the text ends at 28.
    if (width <= room)
        return {std::min(centre, right - width / 2), 1, false};
    constexpr qreal smallest = 0.7;
    // With uncovered 19 instead, room is 16 and the scale 0.8; at 15 it is 12, and 0.6 is too
    // small, so the first letter stands alone.
    if (width > 0 && room / width >= smallest)
        return {(left + right) / 2, room / width, false};
    const qreal scale = firstWidth > room && firstWidth > 0 ? room / firstWidth : 1;
    return {(left + right) / 2, std::max<qreal>(0.1, scale), true};
}

const AvatarStackStyle &meetingsSpeakerStyle()
{
    static const AvatarStackStyle style{{Look::Pelto::blue, Look::Palette::amber500,
                                         Look::Palette::violet500, Look::Palette::emerald500,
                                         Look::Palette::cyan700},
                                        0x2E5BFF,
                                        3};
    return style;
}

const AvatarStackStyle &todaySpeakerStyle()
{
    static const AvatarStackStyle style{
        {0x2E5BFF, 0xF59E0B, 0x8B5CF6, 0x10B981, 0xEC4899}, std::nullopt, 3};
    return style;
}

} // namespace Kit
