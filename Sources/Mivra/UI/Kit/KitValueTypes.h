#pragma once

// The kit's value types as QML sees them: an avatar of a stack (`stackAvatar`), a choice of a
// pull-down (`choice`), a line of the editor's menus (`editorMenuEntry`), lists of each, and the
// looks the kit's rules give (`initialsFit`, `statusLook`). The types live in the kit's logic,
// which knows no QML.

#include "UI/Kit/Logic/AvatarStack.h"
#include "UI/Kit/Logic/Choice.h"
#include "UI/Kit/Logic/MenuEntries.h"
#include "UI/Kit/Logic/SummaryLogic.h"

#include <QtQml/qqml.h>

struct StackAvatarForeign {
    Q_GADGET
    QML_FOREIGN(Kit::StackAvatar)
    QML_VALUE_TYPE(stackAvatar)
};

struct StackAvatarListForeign {
    Q_GADGET
    QML_FOREIGN(QList<Kit::StackAvatar>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(Kit::StackAvatar)
};

struct ChoiceForeign {
    Q_GADGET
    QML_FOREIGN(Kit::Choice)
    QML_VALUE_TYPE(choice)
};

struct ChoiceListForeign {
    Q_GADGET
    QML_FOREIGN(QList<Kit::Choice>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(Kit::Choice)
};

struct EditorMenuEntryForeign {
    Q_GADGET
    QML_FOREIGN(Kit::Markdown::MenuEntry)
    QML_VALUE_TYPE(editorMenuEntry)
};

struct EditorMenuEntryListForeign {
    Q_GADGET
    QML_FOREIGN(QList<Kit::Markdown::MenuEntry>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(Kit::Markdown::MenuEntry)
};

struct InitialsFitForeign {
    Q_GADGET
    QML_FOREIGN(Kit::InitialsFit)
    QML_VALUE_TYPE(initialsFit)
};

struct StatusLookForeign {
    Q_GADGET
    QML_FOREIGN(Kit::Summary::StatusLook)
    QML_VALUE_TYPE(statusLook)
};
