#pragma once

// One choice of a pull-down or menu: the value it stands for and the words it shows (QML's
// `choice`). The kit's SheetMenu and the settings' pull-downs take lists of them.

#include <QList>
#include <QObject>
#include <QString>

namespace Kit {

struct Choice {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString value;
    QString label;
    bool operator==(const Choice &) const = default;
};

} // namespace Kit
