#pragma once

// Where a floating panel of the Ask views stands next to the control that opened it: it starts
// at the control's left edge and opens below it (6 px apart) or above it (8 px apart, or any
// other gap), and always stays inside its layer with 8 px to spare on each side. Without room on
// its side it opens on the other side of the control; without room on either it is pushed
// inside. When the layer is too small for the panel the left and the top edge win, so its start
// stays visible.

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace AskPanels {

enum class Opening { Below, Above };

// The panel's top-left corner in the layer's coordinates; `anchor` is the control's rectangle
// in the same coordinates. `gap` is the space between the control and the panel (negative
// overlaps them).
QPointF place(const QSizeF &layer, const QRectF &anchor, const QSizeF &panel, Opening opening,
              double gap);

constexpr double kMargin = 8;
constexpr double kGapBelow = 6;
constexpr double kGapAbove = 8;

} // namespace AskPanels

// The rule for QML: `AskPanelPlacement.place(...)`.
class AskPanelPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QPointF below(QSizeF layer, QRectF anchor, QSizeF panel) const
    {
        return AskPanels::place(layer, anchor, panel, AskPanels::Opening::Below,
                                AskPanels::kGapBelow);
    }
    Q_INVOKABLE QPointF above(QSizeF layer, QRectF anchor, QSizeF panel,
                              double gap = AskPanels::kGapAbove) const
    {
        return AskPanels::place(layer, anchor, panel, AskPanels::Opening::Above, gap);
    }
};
