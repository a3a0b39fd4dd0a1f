#pragma once

// A mention chip as an item (the mention picker's rows): the same picture the composer and the
// sent question show, at its own size (at most 240 px wide).

#include "UI/Kit/PictureItem.h"

#include <QtQml/qqmlregistration.h>

class MentionChipItem : public PictureItem {
    Q_OBJECT
    QML_ELEMENT
    // "meeting" or "person".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY faceChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY faceChanged)
    // A meeting's short day; empty for none.
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY faceChanged)
    Q_PROPERTY(bool pending READ pending WRITE setPending NOTIFY faceChanged)
public:
    explicit MentionChipItem(QQuickItem *parent = nullptr);
    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString date() const { return m_date; }
    void setDate(const QString &date);
    bool pending() const { return m_pending; }
    void setPending(bool pending);

Q_SIGNALS:
    void faceChanged();

protected:
    QImage picture(QSize pixels, qreal ratio) const override;

private:
    void changed();
    QString m_kind;
    QString m_title;
    QString m_date;
    bool m_pending = false;
};
