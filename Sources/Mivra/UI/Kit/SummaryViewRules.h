#pragma once

// How the summary views show a bullet and follow a link: action bullets get a check box, checked
// when their item is completed and clickable while the item has an id and is not dismissed; other
// bullets a dot; a kind has its label and colours; a link in a heading or a bullet seeks or goes
// to the browser.

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A bullet kind's label and colours (its badge, and the dot of its bullets).
class SummaryKindLook {
    Q_GADGET
    QML_VALUE_TYPE(summaryKindLook)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(QColor dotColor MEMBER dotColor CONSTANT)
public:
    QString label;
    QColor textColor;
    QColor backgroundColor;
    QColor borderColor;
    QColor dotColor;
};

class SummaryViewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // `kind`: the bullet's metadata kind.
    Q_INVOKABLE static bool isAction(const QString &kind);
    Q_INVOKABLE static SummaryKindLook kindLook(const QString &kind);
    // `actionItem`: the bullet's action item ({id, status, ...}), or null.
    Q_INVOKABLE static bool isChecked(const QVariant &actionItem);
    Q_INVOKABLE static bool isToggleable(const QVariant &actionItem);
    // A "mivra-seek" link (a time, when it reads as one), and an http(s) link.
    Q_INVOKABLE static bool isSeekLink(const QString &link);
    Q_INVOKABLE static bool isWebLink(const QString &link);
};
