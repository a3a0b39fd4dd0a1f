#pragma once

#include "MivraModelText/ModelText.h"

#include <QColor>
#include <QString>

namespace Look {

// A six-digit hex colour sent by the service ("#2E9E62"); anything else gives `fallback`
// (0xRRGGBB). A null string stands for an absent text.
QColor colorFromHex(const QString &hexString, quint32 fallback);

// The one- or two-letter text of a person's avatar; null strings stand for absent texts. The rule
// lives with the records' text rules, so the records take their initials by it too.
inline QString initialsFor(const QString &firstName, const QString &lastName, const QString &email)
{
    return ModelText::initialsFor(firstName, lastName, email);
}

// The first user-perceived character (grapheme cluster) of a text, or an empty text.
inline QString firstGrapheme(const QString &text)
{
    return ModelText::firstGrapheme(text);
}

} // namespace Look
