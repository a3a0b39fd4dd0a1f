#pragma once

// The overlay's toolbar pill: the expand control, the brand mark, the tab chips, the assistant
// and Ask chips with the unread badge and the one-line bubble, and the call controls of the call
// shown: for this machine's recording mark a moment, mute, clock and stop; for a call the
// notetaker records its clock and hide; for a detected call record and hide.
//
// The pill changes the overlay only through its state; the recorder only through its interface;
// open-app, close and record go to the controller's handlers. A note typed for a marked moment
// shows its tick only once the service has it, or once it waits for the recording's meeting; a
// note nothing kept, or one still unsent after a while, shows a failure mark and is kept (the
// recorder keeps sending it; one it refused to queue is sent again from the mark button).

#include "Automation/OverlaySource.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Live/MeetingAssistantModel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <functional>

class RecordingController;

class OverlayToolbarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's controller owns its toolbar.")
    Q_PROPERTY(MeetingOverlayState *state READ state CONSTANT)
    Q_PROPERTY(SourceKind sourceKind READ sourceKind NOTIFY sourceChanged)

    // The assistant's chips and bubble exist only with an assistant.
    Q_PROPERTY(bool hasAssistant READ hasAssistant NOTIFY assistantChanged)
    // Whether its window is on screen (the controller says so): nothing moves while it is not.
    Q_PROPERTY(bool displayed READ displayed NOTIFY displayedChanged)
    // How far its window reaches past the pill on every side, for the pill's shadow (the controller
    // says so): 0 where no compositor shows the see-through pixels a shadow is made of.
    Q_PROPERTY(int shadowMargin READ shadowMargin NOTIFY shadowMarginChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY assistantChanged)
    // Increases whenever new cards reach the assistant's feed (the chip bounces).
    Q_PROPERTY(int pulse READ pulse NOTIFY assistantChanged)
    Q_PROPERTY(bool askOpen READ askOpen NOTIFY assistantChanged)
    // The bubble's text; empty while there is none or the assistant tab is on show.
    Q_PROPERTY(QString bubbleText READ bubbleText NOTIFY bubbleChanged)

    // The call controls.
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(bool captureMic READ captureMic NOTIFY recorderChanged)
    Q_PROPERTY(bool micMuted READ micMuted NOTIFY recorderChanged)
    // False once the recording is being stopped: Stop has nothing left to do.
    Q_PROPERTY(bool canStop READ canStop NOTIFY recorderChanged)
    Q_PROPERTY(MarkState markState READ markState NOTIFY markChanged)
    Q_PROPERTY(QString markToolTip READ markToolTip NOTIFY markChanged)
    Q_PROPERTY(bool markPopupOpen READ markPopupOpen NOTIFY markChanged)
    // What the user typed into the note popup: kept when the popup closes without "Mark" (a click
    // back into the call), shown again at its next opening, dropped once sent or when the call
    // ends.
    Q_PROPERTY(QString markDraft READ markDraft WRITE setMarkDraft NOTIFY markDraftChanged)
    // The mark button's context menu (its one entry "Add note…").
    Q_PROPERTY(bool markMenuOpen READ markMenuOpen NOTIFY markChanged)
    Q_PROPERTY(QString markHeading READ markHeading NOTIFY markChanged)

public:
    enum class SourceKind { None, Local, Remote, Detected };
    Q_ENUM(SourceKind)
    // The mark button: ready, a note on its way, the brief tick, or a note not taken.
    enum class MarkState { Ready, Sending, Marked, Failed };
    Q_ENUM(MarkState)

    struct Timings {
        int tickMs = 1200;         // how long the tick shows
        int unsentAfterMs = 10000; // a note still unsent then shows the failure mark
    };

    explicit OverlayToolbarModel(MeetingOverlayState *state, QObject *parent = nullptr);
    ~OverlayToolbarModel() override;

    // Tests shorten the times; a longer one keeps the real time.
    void setTimings(const Timings &timings)
    {
        m_timings = {std::min(timings.tickMs, Timings{}.tickMs),
                     std::min(timings.unsentAfterMs, Timings{}.unsentAfterMs)};
    }
    // The call shown and its assistant (none for a detected call); `clear` forgets both and
    // ends every timer.
    void setSource(const OverlaySource &source);
    void setAssistant(MeetingAssistantModel *assistant);
    void clear();

    // The controller's handlers of the open-app, close and record buttons; and of the keyboard:
    // a pop-up of the pill (its menu, the note) holds it while open (false: lets it go), and the
    // Ask opened from the pill gives its panel the keyboard.
    void setHandlers(std::function<void()> openApp, std::function<void()> close,
                     std::function<void()> record);
    void setKeyboardHandlers(std::function<void(QWindow *, bool)> popup,
                             std::function<void()> askOpened)
    {
        m_popupKeys = std::move(popup);
        m_askKeys = std::move(askOpened);
    }
    void setMoveHandler(std::function<void(QPointF)> handler) { m_move = std::move(handler); }

    MeetingOverlayState *state() const { return m_state; }
    SourceKind sourceKind() const { return m_kind; }
    bool hasAssistant() const { return m_assistant; }
    bool displayed() const { return m_displayed; }
    void setDisplayed(bool displayed)
    {
        if (displayed == m_displayed)
            return;
        m_displayed = displayed;
        Q_EMIT displayedChanged();
    }
    int shadowMargin() const { return m_shadowMargin; }
    void setShadowMargin(int margin)
    {
        if (margin == m_shadowMargin)
            return;
        m_shadowMargin = margin;
        Q_EMIT shadowMarginChanged();
    }
    int unreadCount() const;
    int pulse() const;
    bool askOpen() const;
    QString bubbleText() const;
    QString clockText() const;
    bool captureMic() const;
    bool micMuted() const;
    bool canStop() const;
    MarkState markState() const { return m_markState; }
    QString markToolTip() const;
    bool markPopupOpen() const { return m_markPopupOpen; }
    QString markDraft() const { return m_markDraft; }
    void setMarkDraft(const QString &text);
    bool markMenuOpen() const { return m_markMenuOpen; }
    int markSeconds() const { return m_markSeconds; }
    QString markHeading() const;
    // The note written for a mark at `seconds` with the typed `text`.
    static QString markNote(int seconds, const QString &text);

    // The pill.
    Q_INVOKABLE void toggleExpanded();
    // A tab chip (the assistant's too): the active one closes the panel, another opens it there.
    Q_INVOKABLE void selectTab(MeetingOverlayState::Tab tab);
    Q_INVOKABLE bool isActive(MeetingOverlayState::Tab tab) const;
    Q_INVOKABLE void toggleAsk();
    // The bubble: opens the assistant tab.
    Q_INVOKABLE void openAssistantTab();
    Q_INVOKABLE void openApp();
    Q_INVOKABLE void close();
    Q_INVOKABLE void record();

    // The call controls of this machine's recording.
    Q_INVOKABLE void mark();
    Q_INVOKABLE void openMarkPopup();
    // The context menu: opened by a secondary click on the mark button, closed by a choice or a
    // click elsewhere; "Add note…" opens the note popup at the recording's time then.
    Q_INVOKABLE void openMarkMenu();
    Q_INVOKABLE void closeMarkMenu();
    Q_INVOKABLE void addNoteFromMenu();
    Q_INVOKABLE void closeMarkPopup();
    Q_INVOKABLE void saveMark(const QString &text);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void stop();

    // The pill dragged by its background: its new top-left corner on the screen.
    Q_INVOKABLE void moveTo(double x, double y);
    // A pop-up of the pill opened by the user holds the keyboard and the pointer while it shows
    // (false: it closed).
    Q_INVOKABLE void holdInput(QWindow *popup, bool hold);

Q_SIGNALS:
    void markDraftChanged();
    void displayedChanged();
    void shadowMarginChanged();
    void sourceChanged();
    void assistantChanged();
    void bubbleChanged();
    void clockChanged();
    void recorderChanged();
    void markChanged();

private:
    Recorder *recorder() const;
    RecordingController *engine() const;
    void setMarkState(MarkState state);
    void sendNote(const QString &note);
    void showTick();

    MeetingOverlayState *m_state;
    Timings m_timings;
    SourceKind m_kind = SourceKind::None;
    QPointer<Recorder> m_recorder;
    QPointer<RemoteLiveSession> m_session;
    QPointer<MeetingAssistantModel> m_assistant;
    QList<QMetaObject::Connection> m_sourceLinks;
    QList<QMetaObject::Connection> m_assistantLinks;
    std::function<void()> m_openApp, m_close, m_record;
    std::function<void(QWindow *, bool)> m_popupKeys;
    std::function<void()> m_askKeys;
    std::function<void(QPointF)> m_move;

    MarkState m_markState = MarkState::Ready;
    bool m_markPopupOpen = false;
    QString m_markDraft;
    bool m_markMenuOpen = false;
    int m_markSeconds = 0;
    QString m_pendingNoteId; // the note whose confirmation is awaited
    QString m_keptNote;      // a note nothing took, sent again by the next click
    quint64 m_tickEpoch = 0; // moves on when the call changes: earlier confirmations end nothing
    QTimer m_unsent;
    bool m_displayed = false;
    int m_shadowMargin = 0;
};
