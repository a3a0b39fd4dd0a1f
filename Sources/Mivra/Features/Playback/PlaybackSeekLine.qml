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
    readonly property int hoveredIndex: root.bar.markers.findIndex(m => m.id === root.bar.hoveredMarker)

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

    // The markers one after the other in list order, each its highlight (while the clock is
    // inside it) under its dot: a later marker lies over an earlier one.
    Repeater {
        model: root.markersShown ? root.bar.markers : []
        delegate: Item {
            id: marker
            required property var modelData
            required property int index
            readonly property seekMarkerPlace place: PlaybackFormat.markerPlace(marker.modelData.start, marker.modelData.end,
                                                                                root.duration, root.width)
            readonly property bool hovered: root.bar.hoveredMarker === marker.modelData.id
            width: root.width
            height: root.height

            Rectangle {
                objectName: "markerHighlight"
                visible: activity.activeFlags[marker.index] ?? false
                x: marker.place.highlightX
                anchors.verticalCenter: parent.verticalCenter
                width: marker.place.highlightWidth
                height: 10
                radius: 5
                color: Qt.alpha(marker.modelData.color, 0.45)
            }
            Item {
                objectName: "markerDot"
                x: marker.place.dotX
                width: 14
                height: 14

                Rectangle {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    radius: 5
                    scale: marker.hovered ? 1.3 : 1
                    color: marker.modelData.color
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: root.bar.hoveredMarker = marker.modelData.id
                    onExited: {
                        if (root.bar.hoveredMarker === marker.modelData.id)
                            root.bar.hoveredMarker = ""
                    }
                    onClicked: root.bar.seekToMarker(marker.modelData.start)
                }
            }
        }
    }

    // The hovered marker's label, above every marker; built only while one is hovered.
    Repeater {
        model: root.markersShown && root.hoveredIndex >= 0 ? [root.hoveredIndex] : []
        delegate: Item {
            id: label
            required property int modelData
            readonly property real dotX: PlaybackFormat.markerPlace(root.bar.markers[label.modelData].start,
                                                                    root.bar.markers[label.modelData].end,
                                                                    root.duration, root.width).dotX
            width: 260
            height: bubble.height
            x: label.dotX + (14 - width) / 2
            y: 14 - 20 - height
            Rectangle {
                id: bubble
                anchors.horizontalCenter: parent.horizontalCenter
                width: bubbleText.width + 16
                height: bubbleText.height + 10
                radius: 6
                color: Qt.rgba(15 / 255, 23 / 255, 42 / 255, 1)
                MvText {
                    id: bubbleText
                    objectName: "markerLabel"
                    x: 8
                    y: 5
                    width: Math.min(implicitWidth, 220)
                    text: root.bar.markers[label.modelData].label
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
