#pragma once

// What the three toolbar dropdowns of the meeting page share: the meeting they show, whether the
// dropdown is open, and where its card goes below the button. A dropdown is open only while its
// flag is set; every way of closing it clears the flag, and nothing else of it outlives a close.
// The pickers never keep a copy of the meeting: everything they show is read from the meeting's
// model, when asked or (their row lists) at each `changed`, which tells the views to ask again.

#include "MeetingDetail/MeetingDetailModel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class DropdownPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the toolbar pickers")
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    // The card's width: the card is drawn at it and placed by it.
    Q_PROPERTY(double cardWidth READ cardWidth CONSTANT)

public:
    explicit DropdownPicker(QObject *parent = nullptr);

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // 340 for the list dropdowns; the style dropdown's card is narrower.
    virtual double cardWidth() const;

    // The toolbar button: opens a closed dropdown, closes an open one.
    Q_INVOKABLE virtual void toggle();
    Q_INVOKABLE void close() { setOpen(false); }
    // The card's top-left corner in the page for the button's rectangle in the page.
    Q_INVOKABLE QPointF cardOrigin(const QRectF &button, double pageWidth) const;

Q_SIGNALS:
    void detailChanged();
    void openChanged();
    // Something the picker shows may have changed.
    void changed();

protected:
    // The meeting's contents are final: not shown from a live source, or its final summary and
    // transcript are in.
    bool contentFinal() const;

private:
    QPointer<MeetingDetailModel> m_detail;
    QList<QMetaObject::Connection> m_connections;
    bool m_open = false;
};
