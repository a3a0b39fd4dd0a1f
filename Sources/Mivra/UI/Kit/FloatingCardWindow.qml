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
Window {
    id: window

    // Whether a card shows, and a number each new card changes.
    property bool shown
    property int card
    // The card's corner radius: the window is cut to it, so where no compositor draws the
    // window's transparent parts its square corners do not show.
    property real cornerRadius: 15

    function place() {
        const origin = KitLogic.floatingCardOrigin(window)
        window.x = origin.x
        window.y = origin.y
    }

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | Qt.WindowDoesNotAcceptFocus | Qt.BypassWindowManagerHint
    color: "transparent"
    visible: window.shown

    Component.onCompleted: {
        window.place()
        KitLogic.keepOnScreen(window)
    }
    onCardChanged: window.place()
    onWidthChanged: KitLogic.roundWindowCorners(window, window.cornerRadius)
    onHeightChanged: KitLogic.roundWindowCorners(window, window.cornerRadius)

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
