#include "UI/Shell/ShellShortcuts.h"

#include <QCoreApplication>
#include <QKeyEvent>

ShellShortcuts::ShellShortcuts(QObject *parent) : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

ShellShortcuts::~ShellShortcuts()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void ShellShortcuts::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

bool ShellShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // Key events reach the filter once per receiver on their way down; the window is the first
    // receiver, so only events addressed to a window are counted.
    if (!m_enabled || event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    if (modifiers != Qt::ControlModifier && modifiers != Qt::MetaModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_J:
        emit askToggled();
        return true;
    case Qt::Key_K:
        emit searchRequested();
        return true;
    case Qt::Key_Comma:
        emit settingsRequested();
        return true;
    default:
        return false;
    }
}
