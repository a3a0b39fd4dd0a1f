#pragma once

// One icon of the "Icons" resource folder drawn at the item's size. A template icon (the Lucide
// set) is drawn in `color` in place of the file's "currentColor"; a brand logo keeps its colours.
// File contents are cached per process: Lucide icons per name and template choice, brand logos
// per name, each cache under its own lock. A missing icon is looked up again every time. The
// icon is drawn into a picture of the item's size in device pixels when it shows (PictureItem).

#include "PictureItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

class SvgIcon : public PictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool tinted READ isTemplate WRITE setTemplate NOTIFY templateChanged)
    Q_PROPERTY(bool brand READ isBrand WRITE setBrand NOTIFY brandChanged)
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    // Drawn in greys (a brand logo of something not connected, say).
    Q_PROPERTY(bool greyed READ isGreyed WRITE setGreyed NOTIFY greyedChanged)
public:
    explicit SvgIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isTemplate() const { return m_template; }
    void setTemplate(bool value);
    bool isBrand() const { return m_brand; }
    void setBrand(bool value);
    bool isAvailable() const { return !m_svg.isEmpty(); }
    bool isGreyed() const { return m_greyed; }
    void setGreyed(bool value);

    // File reads so far (each cache key is read once).
    static int fileReads();
    // A Lucide icon drawn in `color` (its alpha as opacity) into `pixels`, fitted and centred,
    // for pictures drawn in C++; null without a file.
    static QImage templateIcon(const QString &name, QSize pixels, const QColor &color);

Q_SIGNALS:
    void nameChanged();
    void colorChanged();
    void templateChanged();
    void brandChanged();
    void availableChanged();
    void greyedChanged();

protected:
    // The icon drawn at `pixels`, fitted and centred; null without a file.
    QImage picture(QSize pixels, qreal ratio) const override;

private:
    void reload();
    QString m_name;
    QColor m_color = Qt::black;
    bool m_template = true;
    bool m_brand = false;
    bool m_greyed = false;
    QByteArray m_svg;
};
