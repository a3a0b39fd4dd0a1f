pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Home

// A meeting's "Recordings" card: who or what captured it, from where, how long, and its role.
// Shows nothing unless there are two recordings to compare or one failed.
Column {
    id: root

    // The meeting record whose captures are listed.
    property var review

    visible: section.shown
    spacing: 10

    RecordingsSectionModel {
        id: section
        review: root.review
    }

    Row {
        spacing: 9
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "cassette-tape"
            size: 16
            color: Pelto.secondary
        }
        MvText {
            text: "Recordings"
            color: Pelto.text
            font.pointSize: 16.5 * 0.75
            font.weight: Font.DemiBold
        }
    }
    Rectangle {
        width: root.width
        height: rows.height + 8
        radius: 12
        color: "white"
        border.width: 1
        border.color: Pelto.border
        Column {
            id: rows
            x: 14
            y: 4
            width: parent.width - 28
            Repeater {
                model: section.rows
                delegate: Item {
                    id: capture
                    required property var modelData
                    width: rows.width
                    height: 36
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Item {
                            width: 16
                            height: 16
                            anchors.verticalCenter: parent.verticalCenter
                            Lucide {
                                anchors.centerIn: parent
                                name: capture.modelData.icon
                                size: 14
                                color: capture.modelData.failed ? Pelto.amber : Pelto.muted
                            }
                        }
                        MvText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: capture.modelData.name
                            color: Pelto.text
                            font.pointSize: 13.5 * 0.75
                        }
                        MvText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: capture.modelData.source
                                  + (capture.modelData.duration !== "" ? "  \u00B7 " + capture.modelData.duration : "")
                            color: Pelto.muted
                            font.pixelSize: 12
                        }
                    }
                    Rectangle {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: chip.implicitWidth + 14
                        height: chip.implicitHeight + 6
                        radius: height / 2
                        color: capture.modelData.chipBackground
                        MvText {
                            id: chip
                            anchors.centerIn: parent
                            text: capture.modelData.chipText
                            color: capture.modelData.chipColor
                            font.pointSize: 10.5 * 0.75
                            font.weight: Font.DemiBold
                        }
                    }
                    Rectangle {
                        visible: !capture.modelData.last
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Pelto.borderLight
                    }
                }
            }
        }
    }
}
