#include "App/Shortcuts.h"

#include "App/App.h"
#include "Contracts/AskDock.h"
#include "Contracts/Navigator.h"
#include "Contracts/WindowChrome.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QWindow>

// Every Ctrl (or Super) chord is logged, to trace a key that did not do what was expected: only
// the key's place and the modifiers, nothing typed.
Q_LOGGING_CATEGORY(lcShortcuts, "mivra.shortcuts", QtInfoMsg)

namespace {

// The key at that place of a US keyboard, whatever the layout prints on it: a Russian or a Dvorak
// layout keeps the chords where the hand knows them. X and Wayland report the kernel's key code
// plus 8 as the native scan code; an event without one (made by a program) goes by its key.
int physicalKey(const QKeyEvent &key)
{
    switch (key.nativeScanCode()) {
    case 0:
        return key.key();
    case 24:
        return Qt::Key_Q;
    case 44:
        return Qt::Key_J;
    case 45:
        return Qt::Key_K;
    case 59:
        return Qt::Key_Comma;
    default:
        return Qt::Key_unknown;
    }
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

} // namespace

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
    // A modifier key pressed alone is no chord.
    if (mods & (Qt::ControlModifier | Qt::MetaModifier) && !isModifierKey(key->key()))
        qCInfo(lcShortcuts, "keyDown code=%u flags=%u", key->nativeScanCode(),
               uint(key->modifiers()));
    if (!m_app || (mods != Qt::ControlModifier && mods != Qt::MetaModifier))
        return false;
    auto *window = static_cast<QWindow *>(watched);
    // Floating panels (the in-meeting overlay) keep their keys.
    if (window->type() == Qt::Tool || window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    switch (physicalKey(*key)) {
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
