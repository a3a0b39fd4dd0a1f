#pragma once

// Where a floating card (the meeting prompt, the notetaker's card) goes: 24 px in from the
// top-right corner of the free area of its own screen (screen coordinates, origin top left, y
// down), inside that area; a card wider or taller than the area keeps its left or top edge on it.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace Kit {

constexpr double floatingCardInset = 24;

QPointF floatingCardOrigin(const QRectF &available, QSizeF size);

} // namespace Kit
