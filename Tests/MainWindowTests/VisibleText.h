#pragma once

#include <QQuickItem>
#include <QString>

// The first visible item below `root` (itself included, depth first) whose "label" or "text"
// reads `text`; children of hidden items are not searched. Null when none does.
inline QQuickItem *visibleItemReading(QQuickItem *root, const QString &text)
{
    QQuickItem *found = nullptr;
    const auto search = [&](auto &&self, QQuickItem *item) -> void {
        if (found || !item || !item->isVisible())
            return;
        if (item->property("label").toString() == text || item->property("text").toString() == text)
            found = item;
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    search(search, root);
    return found;
}

// The first visible item below `root` (depth first) named `objectName`; null when none is.
inline QQuickItem *visibleItemNamed(QQuickItem *root, const QString &objectName)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = visibleItemNamed(child, objectName))
            return found;
    return nullptr;
}
