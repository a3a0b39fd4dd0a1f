import QtQuick
import QtQuick.Window
import Mivra.Kit

// A floating card's window (the meeting prompt, the notetaker's card): frameless, above other
// windows, never taking the keyboard from the call app, shown while its card is. Each new card is
// placed 24 px from the top-right corner of the free area of the screen the user works on (the
// one of the window with the keyboard); the user may drag it
// elsewhere by its background. Made as a window of its own (never declared inside another
// window), so it shows whether the main window is shown, hidden or never made.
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
           | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    visible: window.shown

    Component.onCompleted: window.place()
    onCardChanged: window.place()
    onWidthChanged: KitLogic.roundWindowCorners(window, window.cornerRadius)
    onHeightChanged: KitLogic.roundWindowCorners(window, window.cornerRadius)

    // Dragging the card's background moves the window.
    DragHandler {
        target: null
        onActiveChanged: {
            if (active)
                window.startSystemMove()
        }
    }
}
