#pragma once

// The small text rules the service's records and the views share: names, a person's initials,
// natural order and speaker tokens in service text. Qt Core only.

#include <QString>
#include <QStringView>
#include <optional>

namespace ModelText {
// The first and last name present, joined by one blank, untouched ("" when both absent).
QString joinNames(const std::optional<QString> &first, const std::optional<QString> &last);
// Each name trimmed, empty ones dropped, joined by one blank.
QString joinTrimmedNames(const std::optional<QString> &first, const std::optional<QString> &last);
// The first user-perceived character (grapheme cluster) of a text, or an empty text: what every
// avatar, chip and row takes as a name's letter.
QString firstGrapheme(const QString &text);
// The one- or two-letter text of a person's avatar; null strings stand for absent texts.
QString initialsFor(const QString &firstName, const QString &lastName, const QString &email);
// A speaker's initials from the name they speak under: the first characters of its first two
// words (any white space parts words, an ideographic or no-break space too), else its first; "S"
// for no name.
QString speakerInitials(const QString &name);
// File-browser order: letter case ignored, digit runs compared by value ("2" before "10").
int naturalCompare(QStringView a, QStringView b);
// Replaces each "{{speaker: Name}}" token in service text by the trimmed name.
QString resolveSpeakerTokens(const QString &text);
} // namespace ModelText
