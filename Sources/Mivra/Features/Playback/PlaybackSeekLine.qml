pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Playback

// The seek line: a track, the progress to the clock's position (or to the pointer during a
// drag) and the markers with their highlights. A drag moves only the progress; its release seeks
// once. A marker's dot seeks to its start when clicked and names it while hovered.
Item {
    id: root

    required property PlaybackBarState bar

    readonly property real lineWidth: Math.max(root.width, 1)
    readonly property real duration: root.bar.playback.duration
    readonly property real fraction: root.bar.dragging ? root.bar.dragFraction
                                     : (root.duration > 0 ? root.bar.playback.clock.currentTime / root.duration : 0)

    implicitHeight: 14

    function fractionAt(x: real): real {
        return Math.min(Math.max(x / root.lineWidth, 0), 1)
    }

    MouseArea {
        objectName: "seekArea"
        anchors.fill: parent
        anchors.margins: -6
        preventStealing: true
        onPressed: mouse => {
            root.bar.dragging = true
            root.bar.dragFraction = root.fractionAt(mouse.x - 6)
        }
        onPositionChanged: mouse => {
            if (pressed)
                root.bar.dragFraction = root.fractionAt(mouse.x - 6)
        }
        onReleased: mouse => {
            root.bar.playback.seek(root.fractionAt(mouse.x - 6) * root.bar.playback.duration)
            root.bar.dragging = false
        }
        onCanceled: root.bar.dragging = false
    }

    Rectangle {
        objectName: "track"
        anchors.verticalCenter: parent.verticalCenter
        width: root.lineWidth
        height: 5
        radius: 2.5
        color: MvPalette.gray200
    }
    Rectangle {
        objectName: "progress"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(root.lineWidth * Math.min(Math.max(root.fraction, 0), 1), 0)
        height: 5
        radius: 2.5
        color: MvPalette.blue600
    }

    MarkerActivity {
        id: activity
        markers: root.bar.markers
        time: root.bar.playback.clock.currentTime
    }

    // Highlights of the markers the clock is inside.
    Repeater {
        model: root.duration > 0 ? activity.active : []
        delegate: Rectangle {
            required property int modelData
            readonly property var marker: root.bar.markers[modelData]
            readonly property real sx: Math.min(Math.max(marker.start / root.duration, 0), 1) * root.lineWidth
            readonly property real ex: Math.min(Math.max(marker.end / root.duration, 0), 1) * root.lineWidth
            objectName: "markerHighlight"
            x: sx
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(ex - sx, 3)
            height: 10
            radius: 5
            color: Qt.alpha(marker.color, 0.45)
        }
    }

    Repeater {
        model: root.duration > 0 ? root.bar.markers : []
        delegate: Item {
            id: dot
            required property var modelData
            readonly property bool hovered: root.bar.hoveredMarker === dot.modelData.id
            objectName: "markerDot"
            x: Math.min(Math.max(dot.modelData.start / root.duration, 0), 1) * root.lineWidth - 7
            width: 14
            height: 14
            z: dot.hovered ? 2 : 1

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                scale: dot.hovered ? 1.3 : 1
                color: dot.modelData.color
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onEntered: root.bar.hoveredMarker = dot.modelData.id
                onExited: {
                    if (root.bar.hoveredMarker === dot.modelData.id)
                        root.bar.hoveredMarker = ""
                }
                onClicked: root.bar.seekToMarker(dot.modelData.start)
            }
            // The marker's label, built only while it is hovered.
            Repeater {
                model: dot.hovered ? 1 : 0
                delegate: Item {
                    width: 260
                    height: bubble.height
                    x: (dot.width - width) / 2
                    y: dot.height - 20 - height
                    Rectangle {
                        id: bubble
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: bubbleText.width + 16
                        height: bubbleText.height + 10
                        radius: 6
                        color: Qt.rgba(15 / 255, 23 / 255, 42 / 255, 1)
                        MvText {
                            id: bubbleText
                            x: 8
                            y: 5
                            width: Math.min(implicitWidth, 220)
                            text: dot.modelData.label
                            color: "white"
                            font.pixelSize: 11
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
