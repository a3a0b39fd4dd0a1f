#include "App/Shortcuts.h"

#include "App/App.h"
#include "Contracts/AskDock.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QWindow>

// Every Ctrl chord, for tracing keys: debug output only when asked for
// (QT_LOGGING_RULES="mivra.shortcuts.debug=true").
Q_LOGGING_CATEGORY(lcShortcuts, "mivra.shortcuts", QtInfoMsg)

Shortcuts::Shortcuts(App *app) : QObject(app), m_app(app) {}

void Shortcuts::install()
{
    if (m_installed || !qApp)
        return;
    m_installed = true;
    qApp->installEventFilter(this);
}

bool Shortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow *>(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    if (mods & (Qt::ControlModifier | Qt::MetaModifier))
        qCDebug(lcShortcuts, "keyDown code=%u flags=%u", key->nativeScanCode(),
                uint(key->modifiers()));
    if (!m_app || (mods != Qt::ControlModifier && mods != Qt::MetaModifier))
        return false;
    auto *window = static_cast<QWindow *>(watched);
    // Floating panels (the in-meeting overlay) keep their keys.
    if (window->type() == Qt::Tool || window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    switch (key->key()) {
    case Qt::Key_J:
        if (AskDock *dock = m_app->askDock())
            dock->toggle();
        return true;
    case Qt::Key_K: {
        QObject *focus = QGuiApplication::focusObject();
        const bool textField =
            focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
        if (textField && focus->objectName() != QLatin1String("askComposer"))
            return false;
        m_app->chrome()->setShowSearch(true);
        return true;
    }
    case Qt::Key_Comma:
        m_app->navigator()->openAccountSettings(AccountSettingsTab::Details);
        return true;
    case Qt::Key_Q:
        m_app->requestQuit();
        return true;
    default:
        return false;
    }
}
