import QtQuick
import Mivra.Kit

// A side panel that slides in from the right over a dimmed backdrop and leaves the same way. The
// owner decides when it exists; after the closing animation it gets `dismissed` and removes it.
Item {
    id: root

    required property real panelWidth
    // The panel starts below the toolbar; the backdrop dims the toolbar too.
    property real topInset: 0
    // Handed back with `dismissed`, so an owner can tell which drawer finished closing.
    property string identity: ""
    // The panel's content; a `dismiss` property on it receives the drawer's dismiss action.
    // A component or the address of its file.
    required property var content
    // True from the start of the opening until the start of the closing.
    property bool appeared: false
    // How far open: 0 closed (backdrop clear, panel beyond the right edge), 1 open.
    property real openness: 0
    signal dismissed(string identity)

    // Each call is reported once the panel has slid out: the owner may remove the drawer then.
    property int pendingDismissals: 0
    function dismiss() {
        root.appeared = false
        root.pendingDismissals += 1
        const wasOpening = opening.running
        opening.stop()
        if (root.openness === 0 && !wasOpening)
            root.reportDismissals()
        else if (!closing.running)
            closing.start()
    }
    function reportDismissals() {
        const count = root.pendingDismissals
        root.pendingDismissals = 0
        for (let i = 0; i < count; ++i)
            root.dismissed(root.identity)
    }
    // Opening eases out over 0.22 s, closing eases in over 0.18 s; with reduced motion both land
    // at once.
    MotionAnimation {
        id: opening
        target: root
        property: "openness"
        to: 1
        seconds: 0.22
        curve: Motion.EaseOut
    }
    MotionAnimation {
        id: closing
        target: root
        property: "openness"
        to: 0
        seconds: 0.18
        curve: Motion.EaseIn
        onFinished: root.reportDismissals()
    }

    // Escape closes the drawer from wherever its focus is (a popup inside takes it first), so the
    // drawer holds the focus unless its content has taken it.
    Keys.onEscapePressed: root.dismissByUser()
    // Escape and the backdrop close the drawer unless its content holds it open (a `holdsOpen`
    // property, set while it waits for an answer it must show); the content's own dismiss does.
    function dismissByUser() {
        if (!root.heldOpen(contentLoader.item))
            root.dismiss()
    }
    // Any content, with or without the property.
    function heldOpen(content: var): bool {
        return content ? content.holdsOpen === true : false
    }
    function holdsFocus() {
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item === root)
                return true
        }
        return false
    }

    DimLayer {
        objectName: "drawerBackdrop"
        anchors.fill: parent
        color: "black"
        opacity: 0.25 * root.openness
        onClicked: root.dismissByUser()
    }

    Item {
        id: panel
        objectName: "drawerPanel"
        y: root.topInset
        width: root.panelWidth
        height: root.height - root.topInset
        x: root.width - root.panelWidth + (1 - root.openness) * (root.panelWidth + 40)

        // A shadow falling to the left, onto the backdrop.
        SoftShadow {
            objectName: "drawerShadow"
            anchors.fill: parent
            blur: 18
            offsetX: -4
            strength: 0.15
        }
        Rectangle {
            anchors.fill: parent
            color: "white"
        }
        // Taps on the panel stay on the panel.
        MouseArea { anchors.fill: parent }
        Loader {
            id: contentLoader
            anchors.fill: parent
            onLoaded: {
                if ("dismiss" in item)
                    item.dismiss = root.dismiss
            }
        }
    }

    Component.onCompleted: {
        if (typeof root.content === "string")
            contentLoader.setSource(root.content)
        else
            contentLoader.sourceComponent = root.content
        root.appeared = true
        opening.start()
        if (!root.holdsFocus())
            root.forceActiveFocus()
    }
}
