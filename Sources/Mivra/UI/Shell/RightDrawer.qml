import QtQuick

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
    property bool appeared: false
    signal dismissed(string identity)

    function dismiss() {
        root.appeared = false
        closeTimer.restart()
    }

    // Escape closes the drawer from wherever its focus is (a popup inside takes it first), so the
    // drawer holds the focus unless its content has taken it.
    Keys.onEscapePressed: root.dismiss()
    function holdsFocus() {
        for (let item = root.Window.activeFocusItem; item; item = item.parent) {
            if (item === root)
                return true
        }
        return false
    }

    Rectangle {
        objectName: "drawerBackdrop"
        anchors.fill: parent
        color: "black"
        opacity: root.appeared ? 0.25 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: root.appeared ? 220 : 180
                easing.type: root.appeared ? Easing.OutQuad : Easing.InQuad
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.dismiss()
        }
    }

    Item {
        id: panel
        objectName: "drawerPanel"
        y: root.topInset
        width: root.panelWidth
        height: root.height - root.topInset
        x: root.width - root.panelWidth + (root.appeared ? 0 : root.panelWidth + 40)
        Behavior on x {
            NumberAnimation {
                duration: root.appeared ? 220 : 180
                easing.type: root.appeared ? Easing.OutQuad : Easing.InQuad
            }
        }

        // A shadow falling to the left, onto the backdrop.
        Rectangle {
            x: -22
            width: 26
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.15) }
            }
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

    Timer {
        id: closeTimer
        interval: 180
        onTriggered: root.dismissed(root.identity)
    }

    Component.onCompleted: {
        if (typeof root.content === "string")
            contentLoader.setSource(root.content)
        else
            contentLoader.sourceComponent = root.content
        root.appeared = true
        if (!root.holdsFocus())
            root.forceActiveFocus()
    }
}
