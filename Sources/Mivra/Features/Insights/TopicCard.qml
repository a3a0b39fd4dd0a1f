pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A topic found by summarization: its title (tinted blue with a "Tracked" badge when a topic
// tracker of the same name has hits in the meeting), its description and its time range, whose
// start seeks.
Rectangle {
    id: root

    required property string title
    required property string description
    required property int trackedHits
    required property bool startShown
    required property string startLabel
    required property string startText
    required property bool endShown
    required property string endText

    readonly property bool tracked: root.trackedHits >= 1

    signal seek(string text)

    implicitHeight: column.implicitHeight + 20
    radius: 8
    color: root.tracked ? MvPalette.blue50 : MvPalette.gray50
    border.width: root.tracked ? 1 : 0
    border.color: MvPalette.blue100

    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 4

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, badge.visible ? badge.height : 0)

            MvText {
                id: title
                objectName: "topicTitle"
                width: parent.width - (badge.visible ? badge.width + 6 : 0)
                text: root.title
                color: MvPalette.gray900
                font.pointSize: 13.5 * 0.75
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }

            // The badge is built only on a tracked topic.
            Item {
                id: badge
                anchors.right: parent.right
                visible: root.tracked
                width: childrenRect.width
                height: childrenRect.height

                Repeater {
                    model: badge.visible ? 1 : 0
                    delegate: Rectangle {
                        objectName: "trackedBadge"
                        width: badgeRow.implicitWidth + 12
                        height: badgeRow.implicitHeight + 4
                        radius: height / 2
                        color: MvPalette.blue100

                        Row {
                            id: badgeRow
                            anchors.centerIn: parent
                            spacing: 3

                            Lucide {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "bookmark"
                                size: 11
                                color: MvPalette.blue700
                            }
                            MvText {
                                objectName: "trackedText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Tracked · " + root.trackedHits
                                color: MvPalette.blue700
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }

        MvSpacedText {
            objectName: "topicDescription"
            visible: root.description !== ""
            width: parent.width
            text: root.description
            color: MvPalette.gray500
            font.pixelSize: 12
            lineSpacing: 2
            wrapMode: Text.Wrap
        }

        Row {
            objectName: "topicRange"
            visible: root.startShown || root.endShown
            spacing: 4

            TimeLink {
                objectName: "topicStart"
                visible: root.startShown
                label: root.startLabel
                timeText: root.startText
                onSeek: text => root.seek(text)
            }
            MvText {
                objectName: "topicEnd"
                visible: root.endShown
                text: "– " + root.endText
                color: MvPalette.gray400
                font.pixelSize: 12
            }
        }
    }
}
