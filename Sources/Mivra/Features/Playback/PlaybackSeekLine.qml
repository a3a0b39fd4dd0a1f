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
    readonly property real fraction: PlaybackFormat.progressFraction(root.bar.dragging, root.bar.dragFraction,
                                                                     root.bar.playback.clock.currentTime,
                                                                     root.duration)
    readonly property bool markersShown: PlaybackFormat.markersShown(root.duration)

    implicitHeight: 14

    MouseArea {
        objectName: "seekArea"
        anchors.fill: parent
        anchors.margins: -6
        preventStealing: true
        onPressed: mouse => {
            root.bar.dragging = true
            root.bar.dragFraction = PlaybackFormat.fractionAt(mouse.x - 6, root.width)
        }
        onPositionChanged: mouse => {
            if (pressed)
                root.bar.dragFraction = PlaybackFormat.fractionAt(mouse.x - 6, root.width)
        }
        onReleased: mouse => {
            root.bar.playback.seek(PlaybackFormat.fractionAt(mouse.x - 6, root.width) * root.bar.playback.duration)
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
        width: root.lineWidth * root.fraction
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
        model: root.markersShown ? activity.active : []
        delegate: Rectangle {
            required property int modelData
            readonly property var marker: root.bar.markers[modelData]
            readonly property seekMarkerPlace place: PlaybackFormat.markerPlace(marker.start, marker.end,
                                                                                root.duration, root.width)
            objectName: "markerHighlight"
            x: place.highlightX
            anchors.verticalCenter: parent.verticalCenter
            width: place.highlightWidth
            height: 10
            radius: 5
            color: Qt.alpha(marker.color, 0.45)
        }
    }

    Repeater {
        model: root.markersShown ? root.bar.markers : []
        delegate: Item {
            id: dot
            required property var modelData
            readonly property bool hovered: root.bar.hoveredMarker === dot.modelData.id
            objectName: "markerDot"
            x: PlaybackFormat.markerPlace(dot.modelData.start, dot.modelData.end, root.duration, root.width).dotX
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
