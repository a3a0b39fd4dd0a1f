import QtQuick
import Mivra.Kit

// Whether the upload has caught up with the recording: "Syncing" with a bobbing upload cloud
// while it lags, "Synced" with a still cloud once 99.5 % of what was written is uploaded.
Rectangle {
    id: root
    objectName: "syncChip"

    property bool synced: false
    readonly property color ink: root.synced ? MvPalette.emerald700 : MvPalette.blue700

    width: row.width + 20
    height: row.height + 10
    radius: height / 2
    color: root.synced ? MvPalette.emerald50 : MvPalette.blue50

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14

            Lucide {
                id: cloud
                anchors.centerIn: parent
                name: root.synced ? "cloud-check" : "cloud-upload"
                size: 12
                color: root.ink

                SequentialAnimation on anchors.verticalCenterOffset {
                    running: !root.synced && root.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: -1.3; to: 1.3; duration: 570; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 1.3; to: -1.3; duration: 570; easing.type: Easing.InOutQuad }
                    onRunningChanged: if (!running) cloud.anchors.verticalCenterOffset = 0
                }
            }
        }
        MvText {
            objectName: "syncText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.synced ? "Synced" : "Syncing"
            color: root.ink
            font.pixelSize: 11
            font.weight: Font.Medium
        }
    }
}
