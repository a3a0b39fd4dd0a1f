#pragma once

#include <QColor>
#include <QString>

namespace Look {

// A six-digit hex colour sent by the service ("#2E9E62"); anything else gives `fallback`
// (0xRRGGBB). A null string stands for an absent text.
QColor colorFromHex(const QString &hexString, quint32 fallback);

// The one- or two-letter text of a person's avatar; null strings stand for absent texts.
QString initialsFor(const QString &firstName, const QString &lastName, const QString &email);

// The first user-perceived character (grapheme cluster) of a text, or an empty text.
QString firstGrapheme(const QString &text);

} // namespace Look
