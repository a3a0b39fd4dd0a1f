#pragma once

// The overlay's keyboard. The overlay's windows never take the keyboard by themselves: one takes
// it only in answer to the user's own action in the overlay (a press or a key in one of its
// windows or pop-ups), asked at that action's time on the display server, so that the server
// refuses it once the user has gone elsewhere since (their focus change is newer). An answer, a
// timer or a poll that comes later asks for nothing.
//
// - take(): a text field of the pill or the panel pressed, the Ask opened from the pill: the
//   window takes the keyboard, at once or as soon as it is on screen, unless the user did
//   something else first. Once another window has the keyboard it goes back to never taking it.
// - hold(): the pill's menu and note pop-ups hold the keyboard and the pointer while open, as
//   pop-ups do on X11: a window manager handing the keyboard to another window changes nothing
//   for them; a press outside closes them (and reaches nothing else), and so do their own keys
//   (Escape). Refused because another program holds a grab or the pop-up is not on screen yet,
//   the grab is asked again for a moment while the user is still with the overlay: the opening
//   action is still their latest in the program, no other program's window took the keyboard
//   and the pointer has not gone over another program's window since. A pop-up that cannot have
//   it closes, quietly. Off X11 a pop-up asks the toolkit for the keyboard.
// Main thread only.

#include "Platform/X11/InputFocus.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

class OverlayKeyboard : public QObject {
    Q_OBJECT
public:
    explicit OverlayKeyboard(QObject *parent = nullptr);
    ~OverlayKeyboard() override;

    // The overlay's two windows: actions in them, and in the pop-ups that stand by them, are the
    // overlay's.
    void setWindows(QWindow *toolbar, QWindow *content);

    // `window` takes the keyboard in answer to the user's latest action; false (nothing asked)
    // when that action was not in the overlay.
    bool take(QWindow *window);
    // `window` no longer wants the keyboard: back to never taking it.
    void giveBack(QWindow *window);

    // `popup` holds the keyboard and the pointer while it shows (see above); it closes at once
    // when the user's latest action was not in the overlay.
    void hold(QWindow *popup);
    // `popup` closed: what it held goes (a newer pop-up's grab stays).
    void letGo(QWindow *popup);
    // Whether `popup` holds the keyboard and the pointer now.
    bool holds(const QWindow *popup) const { return m_grabbed && m_grab.window == popup; }

    // The overlay goes: every window back to never taking the keyboard, nothing waiting or held.
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A user's action (a press or a key: its release belongs to it) and the server's time of its
    // latest event; or what asks for the keyboard in answer to one.
    struct Request {
        QPointer<QWindow> window;
        quint64 action = 0;
        quint32 time = 0;
    };
    bool isOverlays(const QWindow *window) const;
    bool answersUser() const;
    bool userStaysForGrab() const;
    void noteAction(QWindow *window, quint32 time, bool starts);
    void giveNow();
    void grabNow();
    void releaseExcept(QWindow *focused);

    QPointer<QWindow> m_toolbar;
    QPointer<QWindow> m_content;
    QList<QPointer<QWindow>> m_popups;
    Request m_latest; // the user's latest action in any window of the program
    quint64 m_actions = 0;
    Request m_give; // a window waiting to be on screen to take the keyboard
    Request m_grab; // the pop-up asking for, or holding, the keyboard and the pointer
    bool m_grabbed = false;
    int m_grabTries = 0;
    std::optional<PlatformX11::InputPlace> m_grabPlace; // where the user was when it opened
    QTimer m_grabRetry;
    QMetaObject::Connection m_grabGone;
    QList<QPointer<QWindow>> m_typing; // windows that may take the keyboard now
};
