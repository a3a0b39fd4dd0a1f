#pragma once

// The one rule of an avatar stack (meeting speakers, event members): who is drawn, who hides
// behind the "+N" counter, and each person's colour and initials. What differs between pages is
// a parameter: the colours of people without one, what an unusable colour becomes, how many
// avatars show, and the initials when the page has its own rule.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace Kit {

struct StackPerson {
    QString id;
    QString name;
    // Six hex digits, with or without "#"; absent: the palette's colour for the position.
    std::optional<QString> colorHex;
    QString pictureUrl;
    // The page's own initials; absent: `nameInitials(name)`.
    std::optional<QString> initials;
};

struct AvatarStackStyle {
    // Colours (0xRRGGBB) by position, repeating.
    QList<quint32> palette;
    // The colour of a person whose colour text is unusable; absent: the palette's.
    std::optional<quint32> unusableColor;
    int maxShown = 3;
};

// One drawn avatar of a stack, as the kit's MeetingSpeakerStack and AvatarDiscs take it (QML's
// `stackAvatar`).
struct StackAvatar {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(QString pictureUrl MEMBER pictureUrl)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QString id;
    QString name;
    QString initials;
    QString pictureUrl;
    QColor color;
    bool operator==(const StackAvatar &) const = default;
};

struct AvatarStack {
    QList<StackAvatar> shown;
    int hiddenCount = 0;
    QStringList hiddenNames;
    QStringList names; // everyone, in order
};

AvatarStack avatarStack(const QList<StackPerson> &people, const AvatarStackStyle &style);

// First characters of the first two words (split at white space, ".", "@", "_", "-"),
// upper-cased; a name without words gives its first character.
QString nameInitials(const QString &name);

// Where an avatar's initials go when the next avatar of the stack covers it from `uncovered` on
// (the disc `size` wide with a ring `ring` wide; `uncovered` ≥ `size`: nothing covers it). The
// initials stay centred while they show whole; else they move left into the part that shows,
// then shrink (to 70 % at most); what still would not fit shows its first letter alone, shrunk
// as far as needed. The widths are those of the whole initials and of their first letter at the
// full size.
// QML's `initialsFit`.
struct InitialsFit {
    Q_GADGET
    Q_PROPERTY(qreal centerX MEMBER centerX)
    Q_PROPERTY(qreal scale MEMBER scale)
    Q_PROPERTY(bool firstOnly MEMBER firstOnly)
public:
    qreal centerX = 0; // from the disc's left edge
    qreal scale = 1;
    bool firstOnly = false;
    bool operator==(const InitialsFit &) const = default;
};
InitialsFit fitInitials(qreal width, qreal firstWidth, qreal size, qreal uncovered, qreal ring);

// The palettes of the pages that show speakers.
const AvatarStackStyle &meetingsSpeakerStyle();
const AvatarStackStyle &todaySpeakerStyle();

} // namespace Kit
