#include "AvatarStack.h"

#include "Colors.h"
#include "Tokens.h"

#include <QRegularExpression>

namespace Kit {

QVariantMap AvatarStack::toVariant() const
{
    QVariantList speakers;
    for (const StackAvatar &avatar : shown) {
        speakers.push_back(QVariantMap{{QStringLiteral("id"), avatar.id},
                                       {QStringLiteral("name"), avatar.name},
                                       {QStringLiteral("initials"), avatar.initials},
                                       {QStringLiteral("pictureUrl"), avatar.pictureUrl},
                                       {QStringLiteral("color"), avatar.color}});
    }
    return {{QStringLiteral("speakers"), speakers},
            {QStringLiteral("hiddenCount"), hiddenCount},
            {QStringLiteral("hiddenNames"), hiddenNames.join(QStringLiteral(", "))},
            {QStringLiteral("names"), names.join(QStringLiteral(", "))}};
}

AvatarStack avatarStack(const QList<StackPerson> &people, const AvatarStackStyle &style)
{
    AvatarStack stack;
    const qsizetype shown = std::min<qsizetype>(std::max(0, style.maxShown), people.size());
    for (qsizetype i = 0; i < people.size(); ++i) {
        const StackPerson &person = people[i];
        stack.names << person.name;
        if (i >= shown) {
            stack.hiddenNames << person.name;
            continue;
        }
        const quint32 byPosition =
            style.palette.isEmpty() ? 0x2E5BFF : style.palette[i % style.palette.size()];
        const QColor tint = person.colorHex ? colorFromHex(*person.colorHex,
                                                           style.unusableColor.value_or(byPosition))
                                            : color(byPosition);
        stack.shown.push_back({person.id, person.name,
                               person.initials.value_or(nameInitials(person.name)),
                               person.pictureUrl, tint});
    }
    stack.hiddenCount = int(people.size() - shown);
    return stack;
}

QString nameInitials(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s.@_\\-]+"));
    const QStringList words = name.split(separators, Qt::SkipEmptyParts);
    QString result;
    if (words.size() >= 2)
        result = firstGrapheme(words[0]) + firstGrapheme(words[1]);
    else if (words.size() == 1)
        result = firstGrapheme(words[0]);
    else
        result = firstGrapheme(name);
    return result.toUpper();
}

const AvatarStackStyle &meetingsSpeakerStyle()
{
    static const AvatarStackStyle style{
        {Pelto::blue, Palette::amber500, Palette::violet500, Palette::emerald500, Palette::cyan700},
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
