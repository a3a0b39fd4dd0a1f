#include "FlowLayout.h"

#include <algorithm>

FlowLayout::FlowLayout(QQuickItem *parent) : QQuickItem(parent)
{
    setImplicitWidth(kDefaultWidth);
}

FlowLayout::~FlowLayout()
{
    // The base destroys the children afterwards, and a child hidden on its way out would call
    // back into a layout that is no longer one.
    for (QQuickItem *child : childItems())
        disconnect(child, nullptr, this, nullptr);
}

void FlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    relayout();
}

void FlowLayout::setRowSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_rowSpacing, spacing))
        return;
    m_rowSpacing = spacing;
    Q_EMIT rowSpacingChanged();
    relayout();
}

FlowLayout::Placement FlowLayout::place(const QList<QSizeF> &sizes, qreal width, qreal spacing,
                                        qreal rowSpacing)
{
    Placement placement;
    qreal x = 0;
    qreal rowTop = 0;
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // A new row only after something: a child wider than the layout still takes a row.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            rowTop += rowHeight + rowSpacing;
            rowHeight = 0;
        }
        placement.positions.push_back({x, rowTop});
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    placement.height = sizes.isEmpty() ? 0 : rowTop + rowHeight;
    return placement;
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        relayout();
    }
    QQuickItem::itemChange(change, data);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void FlowLayout::componentComplete()
{
    QQuickItem::componentComplete();
    relayout();
}

void FlowLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::widthChanged, this, &FlowLayout::relayout);
    connect(child, &QQuickItem::heightChanged, this, &FlowLayout::relayout);
    connect(child, &QQuickItem::visibleChanged, this, &FlowLayout::relayout);
}

void FlowLayout::relayout()
{
    polish();
}

void FlowLayout::updatePolish()
{
    QList<QQuickItem *> shown;
    QList<QSizeF> sizes;
    for (QQuickItem *child : childItems()) {
        // What takes no room is no chip (a Repeater, an empty Loader), as in Qt's positioners:
        // it adds no spacing and no row.
        if (!child->isVisible() || child->width() <= 0 || child->height() <= 0)
            continue;
        shown.push_back(child);
        sizes.push_back(child->size());
    }
    const qreal available = widthValid() ? width() : kDefaultWidth;
    const Placement placement = place(sizes, available, m_spacing, m_rowSpacing);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setPosition(placement.positions[i]);
    setImplicitSize(available, placement.height);
}
