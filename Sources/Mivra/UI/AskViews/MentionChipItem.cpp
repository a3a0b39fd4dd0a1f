/*
 * Passes a mention's kind, title, date and pending state to the `MentionChips` painter; a setter
 * given a new value runs `changed()`, which updates the implicit size, asks for a redraw and
 * notifies QML.
 */
#include "UI/AskViews/MentionChipItem.h"

#include "UI/AskViews/MentionChips.h"

MentionChipItem::MentionChipItem(QQuickItem *parent) : PictureItem(parent)
{
    changed();
}

void MentionChipItem::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    changed();
}

void MentionChipItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    changed();
}

void MentionChipItem::setDate(const QString &date)
{
    if (date == m_date)
        return;
    m_date = date;
    changed();
}

void MentionChipItem::setPending(bool pending)
{
    if (pending == m_pending)
        return;
    m_pending = pending;
    changed();
}

void MentionChipItem::changed()
{
    const QSizeF size = MentionChips::size(MentionChips::Face{m_kind, m_title, m_date});
    setImplicitSize(size.width(), size.height());
    redraw();
    Q_EMIT faceChanged();
}

// The pixel size is ignored because the chip's layout fixes its own size, the same one `changed()`
// sets as implicit size.
QImage MentionChipItem::picture(QSize, qreal ratio) const
{
    return MentionChips::image(MentionChips::Face{m_kind, m_title, m_date}, m_pending, ratio);
}
