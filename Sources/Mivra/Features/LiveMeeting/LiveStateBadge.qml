import QtQuick
import Mivra.Kit

// The recording's state in the header: a green "recording" capsule, amber "Paused" while paused,
// grey "Saving…" once it stopped and is being saved.
Rectangle {
    id: root
    objectName: "liveBadge"

    property bool paused: false
    property bool saving: false
    readonly property color tint: root.saving ? MvPalette.gray400
                                              : root.paused ? MvPalette.amber500 : MvPalette.emerald500
    readonly property color ink: root.saving ? MvPalette.gray600
                                             : root.paused ? MvPalette.amber700 : MvPalette.emerald700

    width: row.width + 16
    height: row.height + 8
    radius: height / 2
    color: root.saving ? MvPalette.gray50 : root.paused ? MvPalette.amber50 : MvPalette.emerald50

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "transparent"
        border.width: 1
        border.color: root.saving ? MvPalette.gray300
                                  : root.paused ? MvPalette.amber200 : MvPalette.emerald500
        opacity: 0.35
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.18)

            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: root.tint
            }
        }
        MvText {
            objectName: "liveBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.saving ? "Saving…" : root.paused ? "Paused" : "recording"
            color: root.ink
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
}
