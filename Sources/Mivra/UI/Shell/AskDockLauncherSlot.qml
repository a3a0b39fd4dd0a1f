import QtQuick
import Mivra.App
import Mivra.Kit

// The floating button that opens Ask, shown while the dock is closed.
Loader {
    id: root

    property Component launcher: null
    // Floats over the page's corner: over what a list holds there, never over a bar's control.
    readonly property bool floating: true

    objectName: "askLauncher"
    active: !!App.askDock && !App.askDock.isOpen
    sourceComponent: root.launcher !== null ? root.launcher : placeholder

    Component {
        id: placeholder
        Rectangle {
            width: 44
            height: 44
            radius: 22
            color: Pelto.blue
            Lucide {
                anchors.centerIn: parent
                name: "sparkles"
                size: 18
                color: "white"
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.launcher === null
        onClicked: App.askDock.isOpen = true
    }
}
