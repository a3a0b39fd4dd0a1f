pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The talk statistics of one speaker: tile or picture, name, share of talk time as a number and
// a bar, and, expanded, words per minute, duration and word count. The host keeps `expanded`.
Rectangle {
    id: root

    // {code, name, color, pictureUrl, wpm, talkTimePercent, totalWords, totalDuration}
    property var speaker: ({})
    property bool expanded: false

    readonly property bool hasWpm: root.present(root.speaker.wpm)
    readonly property bool hasPercent: root.present(root.speaker.talkTimePercent)
    readonly property bool hasWords: root.present(root.speaker.totalWords)
    readonly property bool hasDuration: root.present(root.speaker.totalDuration)
    readonly property bool hasStatistics: root.hasWpm || root.hasPercent || root.hasWords || root.hasDuration
    readonly property color speakerColor: KitLogic.colorFromHex(root.speaker.color, 0x7C3AED)
    readonly property bool hasName: typeof root.speaker.name === "string"
    readonly property string displayName: root.hasName ? root.speaker.name : (root.speaker.code || "")
    readonly property string initial: root.hasName ? KitLogic.firstCharacter(root.speaker.name).toUpperCase() : "?"
    readonly property bool hasPicture: typeof root.speaker.pictureUrl === "string"
                                       && /^[A-Za-z][A-Za-z0-9+.-]*:\/\/./.test(root.speaker.pictureUrl)
    readonly property bool showsStatistics: root.expanded && root.hasStatistics

    // The card was clicked (only a speaker with statistics reacts).
    signal toggled

    function present(value: var): bool {
        return value !== undefined && value !== null && typeof value === "number";
    }

    implicitHeight: column.implicitHeight
    radius: 12
    color: MvPalette.gray50

    Column {
        id: column
        width: root.width

        PointerButtonStyle {
            id: header
            objectName: "speakerHeader"
            width: parent.width
            leftPadding: 10
            rightPadding: 10
            topPadding: 8
            bottomPadding: 8
            implicitHeight: headerColumn.implicitHeight + 16
            onClicked: {
                if (root.hasStatistics)
                    root.toggled();
            }

            Column {
                id: headerColumn
                x: 10
                y: 8
                width: header.width - 20
                spacing: 6

                Row {
                    width: parent.width
                    spacing: 8

                    Item {
                        id: avatar
                        objectName: "speakerAvatar"
                        width: 20
                        height: 20

                        Rectangle {
                            anchors.fill: parent
                            radius: 5
                            color: root.speakerColor
                        }

                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: root.initial
                            color: "white"
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }

                        CachedAsyncImage {
                            id: picture
                            anchors.fill: parent
                            visible: root.hasPicture && picture.hasImage
                            url: root.hasPicture ? root.speaker.pictureUrl : ""
                            crop: true
                            radius: 5

                            // The strip, cut to the picture's rounded corners.
                            Item {
                                objectName: "speakerStrip"
                                width: 3
                                height: parent.height
                                clip: true
                                Rectangle {
                                    width: picture.width
                                    height: picture.height
                                    radius: 5
                                    color: root.speakerColor
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "speakerName"
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        // From the card's own facts, not the neighbours' laid-out widths: the
                        // row spaces only the items it shows. A flexible space follows, with the
                        // row's 8 on each side when something comes after it.
                        readonly property real trailing: (root.hasPercent ? percent.implicitWidth : 0)
                                                         + (root.hasStatistics ? 13 : 0)
                                                         + (root.hasPercent && root.hasStatistics ? 8 : 0)
                        width: nameSpace.room(headerColumn.width, avatar.width + 8 + trailing
                                                                  - (trailing > 0 ? 0 : 8))
                        text: root.displayName
                        color: MvPalette.slate700
                        font.pointSize: 13.5 * 0.75
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        WholeTextTip {}
                    }

                    MvFlexibleSpace { id: nameSpace }

                    Text {
                        id: percent
                        objectName: "speakerPercent"
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.hasPercent
                        width: root.hasPercent ? implicitWidth : 0
                        text: root.hasPercent ? KitLogic.roundedInteger(root.speaker.talkTimePercent) + "%" : ""
                        color: MvPalette.gray700
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }

                    Lucide {
                        id: chevron
                        objectName: "speakerChevron"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.hasStatistics
                        width: root.hasStatistics ? 13 : 0
                        name: "chevron-right"
                        size: 13
                        color: MvPalette.gray400
                        rotation: root.expanded ? 90 : 0
                    }
                }

                Item {
                    objectName: "speakerBar"
                    visible: root.hasPercent
                    width: parent.width
                    height: 4

                    Rectangle {
                        anchors.fill: parent
                        radius: 2
                        color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.6)
                    }

                    Rectangle {
                        objectName: "speakerBarFill"
                        height: 4
                        radius: 2
                        width: root.hasPercent ? Math.max(0, Math.min(100, root.speaker.talkTimePercent)) * parent.width / 100 : 0
                        color: root.speakerColor
                    }
                }
            }
        }

        // Built only while expanded.
        Repeater {
            model: root.showsStatistics ? 1 : 0
            delegate: Item {
                objectName: "speakerStatistics"
                width: column.width
                height: stats.implicitHeight + 14

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.6)
                }

                Row {
                    id: stats
                    x: 10
                    y: 7
                    spacing: 14

                    StatDetail {
                        visible: root.hasWpm
                        label: "WPM"
                        value: root.hasWpm ? KitLogic.roundedInteger(root.speaker.wpm) : ""
                    }

                    StatDetail {
                        visible: root.hasDuration
                        label: "Duration"
                        value: root.hasDuration ? KitLogic.durationLabel(root.speaker.totalDuration) : ""
                    }

                    StatDetail {
                        visible: root.hasWords
                        label: "Words"
                        value: root.hasWords ? KitLogic.roundedInteger(Math.trunc(root.speaker.totalWords)) : ""
                    }
                }
            }
        }
    }
}
