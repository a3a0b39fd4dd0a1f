import QtQuick
import Mivra.Kit

// The floating button that opens Ask, shown while the dock is closed.
Loader {
    id: root

    required property var dock
    property Component launcher: null

    objectName: "askLauncher"
    active: !!root.dock && root.dock.isOpen !== true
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
        onClicked: root.dock.isOpen = true
    }
}
