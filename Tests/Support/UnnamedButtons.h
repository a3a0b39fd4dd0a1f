#pragma once

#include <QQuickItem>
#include <QStringList>

namespace TestSupport {

// What assistive tools read out for an item: the name on its Accessible attached object, else
// (a button without one) its text.
inline QString accessibleName(const QObject *item)
{
    for (const QObject *child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    return item->property("text").toString();
}

// Every shown button below `root` (itself included) that assistive tools would read out without
// a name: most likely one showing only an icon, without a tooltip. Each is given by its object
// name (or type) and the path of its holders' names, for a failure message.
inline QStringList unnamedButtons(QQuickItem *root)
{
    QStringList found;
    const auto walk = [&found](auto &&self, QQuickItem *item, const QString &path) -> void {
        if (!item || !item->isVisible())
            return;
        const QString name = item->objectName().isEmpty()
                                 ? QString::fromLatin1(item->metaObject()->className())
                                 : item->objectName();
        const QString here = path.isEmpty() ? name : path + u'/' + name;
        if (item->inherits("QQuickAbstractButton") && accessibleName(item).trimmed().isEmpty())
            found << here;
        for (QQuickItem *child : item->childItems())
            self(self, child, item->objectName().isEmpty() ? path : here);
    };
    walk(walk, root, QString());
    return found;
}

} // namespace TestSupport
