pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The floating container of a drop-down menu: a fixed-width rounded light panel with a soft shadow
// that stacks its rows. Escape closes it through `dismissed`.
FocusScope {
    id: root

    property real panelWidth: 264
    // Opens over what lies under it.
    readonly property string overlaps: "what lies under the menu"
    property real topPadding: 9
    property real bottomPadding: 9
    property real sidePadding: 5
    // Off when the content brings its own panel.
    property bool framed: true
    default property alias rows: column.data
    signal dismissed()

    width: panelWidth
    implicitHeight: column.implicitHeight + topPadding + bottomPadding

    // Escape closes the open menu even when something took the keyboard after it opened (the Ask
    // dock's composer, loaded late, does).
    Shortcut {
        sequence: "Escape"
        enabled: root.visible
        onActivated: root.dismissed()
    }
    // Each opening takes the keyboard.
    onVisibleChanged: if (visible) root.forceActiveFocus()
    Component.onCompleted: if (visible) root.forceActiveFocus()

    SoftShadow {
        visible: root.framed
        anchors.fill: parent
        radius: 16
        blur: 26
        offsetY: 10
        strength: 0.14
    }
    Rectangle {
        visible: root.framed
        anchors.fill: parent
        radius: 16
        color: "#F7F8FC"
        border.width: 1
        border.color: Pelto.borderLight
    }
    // Clicks on the panel's own padding must not fall through to the click-away layer below.
    MouseArea { anchors.fill: parent }
    Column {
        id: column
        x: root.sidePadding
        y: root.topPadding
        width: root.width - 2 * root.sidePadding
    }
}
