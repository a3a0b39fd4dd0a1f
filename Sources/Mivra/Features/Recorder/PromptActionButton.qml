import QtQuick
import Mivra.Kit

// One of the prompt's two actions: blue and filled when prominent, else a faint outlined one; a
// spinner stands in for the icon while its action runs. Hovering changes nothing of the look.
PointerButtonStyle {
    id: root

    property string title
    property string iconName
    property bool prominent: false
    property bool loading: false
    // The look; whether it can be clicked is `enabled`.
    property bool looksEnabled: true

    readonly property real labelOpacity: !root.looksEnabled ? 0.45 : root.prominent ? 1.0 : 0.92

    implicitHeight: 34

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: 34

        Row {
            anchors.centerIn: parent
            spacing: 8

            MvSpinner {
                size: MvControlSize.miniSpinner
                anchors.verticalCenter: parent.verticalCenter
                visible: root.loading
                running: root.loading
                color: "white"
            }
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.loading
                name: root.iconName
                size: 11
                color: Qt.rgba(1, 1, 1, root.labelOpacity)
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: Qt.rgba(1, 1, 1, root.labelOpacity)
                font.pixelSize: 12
                font.weight: Font.DemiBold
                maximumLineCount: 1
            }
        }
    }

    background: Rectangle {
        radius: 9
        color: root.prominent ? Pelto.blue : Qt.rgba(1, 1, 1, 0.07)
        opacity: root.prominent && !root.looksEnabled ? 0.55 : 1
        border.width: 1
        border.color: root.prominent ? "transparent" : Qt.rgba(1, 1, 1, 0.12)
    }
}
