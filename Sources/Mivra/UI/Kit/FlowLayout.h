#pragma once

// Chips in rows: the visible children that take room (not a Repeater, nor any other child of no
// width or height) from left to right at their own sizes, `spacing` apart; a
// child that would pass the right edge starts a new row `rowSpacing` below the tallest child of
// the row before, unless it is the first of its row. Rows are left-aligned and their children
// share the row's top. Without a width of its own the layout counts on 280 points; its implicit
// size is that width and the height of all its rows. Children are never resized.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class FlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY rowSpacingChanged)
public:
    explicit FlowLayout(QQuickItem *parent = nullptr);
    ~FlowLayout() override;

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(qreal spacing);

    static constexpr qreal kDefaultWidth = 280;

    // Where children of these sizes go within `width`, and the height their rows need.
    struct Placement {
        QList<QPointF> positions;
        qreal height = 0;
    };
    static Placement place(const QList<QSizeF> &sizes, qreal width, qreal spacing,
                           qreal rowSpacing);

Q_SIGNALS:
    void spacingChanged();
    void rowSpacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    void watch(QQuickItem *child);
    void relayout();

    qreal m_spacing = 0;
    qreal m_rowSpacing = 0;
};
