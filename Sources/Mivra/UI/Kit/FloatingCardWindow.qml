import QtQuick
import QtQuick.Window
import Mivra.Kit

// A floating card's window (the meeting prompt, the notetaker's card): frameless, above other
// windows (a full-screen call's too: it bypasses the window manager, which would stack that call
// over it), never taking the keyboard from the call app, shown while its card is. Each new card is
// placed 24 px from the top-right corner of the free area of the screen the user works on (the
// one of the window with the keyboard); the user may drag it elsewhere by its background. When
// the screens change it comes back inside the free area of its screen (KitLogic.keepOnScreen).
// Made as a window of its own (never declared inside another window), so it shows whether the
// main window is shown, hidden or never made.
//
// A card that casts a shadow (`castsShadow`) has it where a compositor runs: the window then
// keeps room around the card for it (presses there go to the window under it), the card staying
// where it is on the screen as compositors come and go; it is placed, and kept on screen, by the
// card. Where none runs there is neither shadow nor room.
//
// What the card shows is declared inside the window, laid out at the card's place; it sets the
// card's size (`cardWidth`, `cardHeight`).
Window {
    id: window

    // Whether a card shows, and a number each new card changes.
    property bool shown
    property int card
    // The card's corner radius: the window is cut to it (WindowCut), so its square corners
    // neither show nor take presses where no compositor draws its transparent parts.
    property real cornerRadius: 15
    property bool castsShadow: false
    property real cardWidth
    property real cardHeight
    // The room around the card for its shadow: none where no compositor runs.
    readonly property int margin: window.castsShadow ? room.margin : 0
    // The card, in the window's coordinates.
    readonly property rect cardRect: Qt.rect(window.margin, window.margin, window.cardWidth,
                                             window.cardHeight)
    default property alias content: body.data

    // The room the window's place was set for.
    property int placedMargin: 0

    function place() {
        const origin = KitLogic.floatingCardOrigin(window, window.margin)
        window.x = origin.x
        window.y = origin.y
    }

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus | Qt.BypassWindowManagerHint
    color: "transparent"
    visible: window.shown
    width: window.cardWidth + 2 * window.margin
    height: window.cardHeight + 2 * window.margin

    Component.onCompleted: {
        window.placedMargin = window.margin
        window.place()
        KitLogic.keepOnScreen(window, window.margin)
    }
    onCardChanged: window.place()
    // A compositor came or went: the card stays where it is, only its window grows around it for
    // the shadow, or shrinks back to it.
    onMarginChanged: {
        const grown = window.margin - window.placedMargin
        window.placedMargin = window.margin
        window.x -= grown
        window.y -= grown
        KitLogic.keepOnScreen(window, window.margin)
    }

    WindowShadowRoom {
        id: room
    }

    WindowShadow {
        objectName: "floatingCardShadow"
        visible: window.margin > 0
        x: window.cardRect.x
        y: window.cardRect.y
        width: window.cardRect.width
        height: window.cardRect.height
        radius: window.cornerRadius
    }

    Item {
        id: body
        x: window.cardRect.x
        y: window.cardRect.y
        width: window.cardRect.width
        height: window.cardRect.height
    }

    // Cut to the card: where no compositor runs its square corners would show black; where one
    // runs, presses around the card (on its shadow) reach the window under it.
    WindowCut {
        window: window
        rects: [window.cardRect]
        radius: window.cornerRadius
    }

    // Dragging the card's background moves the window (itself: the window manager does not
    // move a window that bypasses it).
    DragHandler {
        id: drag

        property point pressedAt
        property point startedAt

        target: null
        onActiveChanged: {
            if (!active)
                return
            drag.pressedAt = Qt.point(window.x + drag.centroid.scenePressPosition.x,
                                      window.y + drag.centroid.scenePressPosition.y)
            drag.startedAt = Qt.point(window.x, window.y)
        }
        onCentroidChanged: {
            if (!drag.active)
                return
            // The pointer on the screen: where it is in the window, wherever the window is now.
            const dx = window.x + drag.centroid.scenePosition.x - drag.pressedAt.x
            const dy = window.y + drag.centroid.scenePosition.y - drag.pressedAt.y
            window.x = drag.startedAt.x + dx
            window.y = drag.startedAt.y + dy
        }
    }
}
