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
                    required property string icon
                    required property bool failed
                    required property string name
                    required property string source
                    required property string duration
                    required property string chipText
                    required property color chipColor
                    required property color chipBackground
                    required property bool last
                    width: rows.width
                    height: 36
                    // The name and the source give way (elided) before a flexible space, 8 from
                    // each, and the chip.
                    MvFlexibleSpace { id: chipSpace; spacing: line.spacing }
                    Row {
                        id: line
                        readonly property real texts: line.width - 16 - 2 * line.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        width: capture.width - chipBox.width - chipSpace.gap
                        spacing: 8
                        Item {
                            width: 16
                            height: 16
                            anchors.verticalCenter: parent.verticalCenter
                            Lucide {
                                anchors.centerIn: parent
                                name: capture.icon
                                size: 14
                                color: capture.failed ? Pelto.amber : Pelto.muted
                            }
                        }
                        MvText {
                            id: captureName
                            objectName: "captureName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, Math.min(implicitWidth, Math.max(line.texts / 2,
                                                                               line.texts - captureSource.implicitWidth)))
                            elide: Text.ElideRight
                            text: capture.name
                            color: Pelto.text
                            font.pointSize: 13.5 * 0.75
                        }
                        MvText {
                            id: captureSource
                            objectName: "captureSource"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, Math.min(implicitWidth, line.texts - captureName.width))
                            elide: Text.ElideRight
                            text: capture.source
                                  + (capture.duration !== "" ? "  \u00B7 " + capture.duration : "")
                            color: Pelto.muted
                            font.pixelSize: 12
                        }
                    }
                    Rectangle {
                        id: chipBox
                        objectName: "captureChip"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: chip.implicitWidth + 14
                        height: chip.implicitHeight + 6
                        radius: height / 2
                        color: capture.chipBackground
                        MvText {
                            id: chip
                            anchors.centerIn: parent
                            text: capture.chipText
                            color: capture.chipColor
                            font.pointSize: 10.5 * 0.75
                            font.weight: Font.DemiBold
                        }
                    }
                    Rectangle {
                        visible: !capture.last
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Pelto.borderLight
                    }
                }
            }
        }
    }
    UnlistedNote {
        objectName: "unlistedRecordings"
        width: root.width
        count: section.unlisted
        singular: "recording"
        plural: "recordings"
    }
}
