#pragma once

// Typing in an open in-window menu of plain titles, as in the desktop's menus (see
// Kit::Markdown::TypeSelect): a menu passes each key press and gets the entry to highlight.
//
//     MenuTypeSelect { id: typeSelect }
//     Keys.onPressed: event => {
//         if (typeSelect.isTyping(event.text, event.modifiers)) {
//             menu.currentIndex = typeSelect.type(titles, event.text, menu.currentIndex);
//             event.accepted = true;
//         }
//     }

#include "UI/Kit/Logic/MenuEntries.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class MenuTypeSelect : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MenuTypeSelect(QObject *parent = nullptr);

    Q_INVOKABLE bool isTyping(const QString &text, int modifiers) const;
    // The title to highlight once `text` was typed, with `current` highlighted before.
    Q_INVOKABLE int type(const QStringList &titles, const QString &text, int current);
    // A menu that opens again starts a new prefix.
    Q_INVOKABLE void reset();

private:
    Kit::Markdown::TypeSelect m_select;
    QElapsedTimer m_clock;
};
