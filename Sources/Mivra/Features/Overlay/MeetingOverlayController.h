#pragma once

// Puts the in-meeting overlay on screen and takes it down: a toolbar pill the user drags by its
// background, and under it, while expanded, the content panel. Both are frameless tool windows
// above every other window that never take the keyboard from the call app; a window takes it only
// in answer to the user's own action in the overlay (a pressed text field, the mark pop-ups, the
// Ask opened from the pill) and gives it back when another window gets it (`OverlayKeyboard`).
//
// The automation shows the overlay for a call about once a second: the same call (by its key)
// changes nothing, another one hides the old overlay first. Hiding saves where the toolbar's
// top-right corner was ("overlay.topRightX"/"overlay.topRightY", screen pixels, origin top left);
// the next show puts it there again, clamped into the free area of the primary screen (whichever
// screen the pill was on; the first show sits in that area's top-right corner). Quitting with the
// overlay shown saves nothing: the place of the last hiding stays. The controller owns the
// overlay's state and the toolbar's and the content panel's models. The call's assistant is the
// program's one (`CallAssistant`): the overlay shows its model while it runs for the call shown
// (this machine's recording once its meeting exists, or a call the notetaker records) and never
// starts or stops it. Main thread only.

#include "Automation/OverlayPresenter.h"
#include "Contracts/CallAssistant.h"
#include "Live/MeetingAssistantModel.h"

#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <memory>
#include <optional>

class APIClient;
class AuthManager;
class MeetingOverlayState;
class OverlayContentModel;
class OverlayKeyboard;
class OverlayToolbarModel;
class QQmlComponent;
class QQmlEngine;
class UserDefaults;

class MeetingOverlayController : public OverlayPresenter {
    Q_OBJECT
public:
    // The windows are made in `engine` (the main window's, so the overlay costs little memory);
    // without one the controller makes its own on first show. `defaults`: the process's store
    // when none.
    MeetingOverlayController(APIClient *api, AuthManager *auth, QQmlEngine *engine = nullptr,
                             UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~MeetingOverlayController() override;

    void show(const OverlaySource &source) override;
    void hide() override;
    bool isShown() const override { return m_visible; }

    MeetingOverlayState *state() const { return m_state; }
    OverlayToolbarModel *toolbar() const { return m_toolbar; }
    OverlayContentModel *content() const { return m_content; }
    // The call's assistant as shown: the owner's model when it runs for the call shown, else null.
    MeetingAssistantModel *assistant() const { return m_assistant; }
    // The owner of the call's assistant (none: the overlay shows no assistant).
    void setCallAssistant(CallAssistant *assistant);
    QString sourceKey() const { return m_sourceKey; }
    // The two windows (made on the first show, hidden, not destroyed, when the overlay hides).
    // Where a compositor runs each reaches `shadowMargin()` past its pill or panel on every side
    // for the shadow (followed from the first show); presses there go to the window under it.
    QQuickWindow *toolbarWindow() const { return m_toolbarWindow; }
    QQuickWindow *contentWindow() const { return m_contentWindow; }
    int shadowMargin() const { return m_shadowMargin; }

    // Makes the two windows, hidden (the first show does it).
    void prepare();

    // The toolbar dragged to `origin` (the pill's top-left corner), kept inside the screen's free
    // area: a pill left off the screen or under a panel has no title bar or taskbar entry to bring
    // it back by.
    void moveToolbar(QPointF origin);

private:
    QQmlEngine *engine();
    // Hides the overlay; with `keepPlace`, the pill's corner is saved for the next show.
    void takeDown(bool keepPlace);
    QQuickWindow *makeWindow(QQmlComponent *&component, const QString &file,
                             const QVariantMap &properties);
    // The free area of the toolbar's screen (the primary screen's before it has one), or of the
    // screen it goes to at `origin`; and of the main screen (the one with the keyboard), where
    // each show places it first.
    std::optional<QRectF> freeArea(std::optional<QPointF> origin = std::nullopt) const;
    static std::optional<QRectF> mainFreeArea();
    std::optional<QPointF> savedTopRight() const;
    void followAssistant();
    void followAsk();
    void updateContentVisibility();
    void layoutContent();
    void keepTopRight();
    // A screen changed, came or went (Kit::ScreenKeeper): the pill back inside its screen.
    void followScreens();
    // The pill on the screen (its window without the shadow's margin), and its window placed for
    // the pill's top-left corner at `origin`.
    QRectF toolbarFrame() const;
    void placeToolbar(QPointF origin);
    // A compositor came or went: the shadows' margin follows.
    void followCompositing();

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<QQmlEngine> m_engine;
    std::unique_ptr<QQmlEngine> m_ownEngine;
    UserDefaults &m_defaults;
    MeetingOverlayState *m_state;
    OverlayToolbarModel *m_toolbar;
    OverlayContentModel *m_content;
    OverlayKeyboard *m_keyboard;
    QQmlComponent *m_toolbarComponent = nullptr;
    QQmlComponent *m_contentComponent = nullptr;

    std::optional<OverlaySource> m_source;
    QString m_sourceKey;
    bool m_visible = false;
    QPointer<QQuickWindow> m_toolbarWindow;
    QPointer<QQuickWindow> m_contentWindow;
    QList<QMetaObject::Connection> m_links;
    QPointer<CallAssistant> m_callAssistant;
    QPointer<MeetingAssistantModel> m_assistant;
    QMetaObject::Connection m_askLink;
    double m_toolbarRight = 0; // the toolbar's right edge, kept while it grows or shrinks
    int m_shadowMargin = 0;
    bool m_reframing = false;          // the margin changes: the windows are placed once it has
    bool m_followsCompositing = false; // from the first show on
};
