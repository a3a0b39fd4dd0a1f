pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.Insights

// Where the topic trackers of one family matched in the meeting: the title, one chip per tracker
// with its number of matches, and, once a chip was tapped, the current match's quote, speaker and
// time. Each tap on a chip steps to its next match and asks the page to seek there. Without
// matches the strip takes no room at all.
Column {
    id: root

    objectName: "topicTrackerStrip"

    property MeetingDetailModel detail: null
    // The workspace's trackers or the user's own.
    property int family: TopicFamily.Team
    property string title: root.family === TopicFamily.Personal ? "Your topics" : "Workspace topics"
    readonly property TopicStripModel strip: stripModel

    signal seekRequested(real seconds)

    visible: strip.chips.count > 0
    height: visible ? implicitHeight : 0
    spacing: 8

    TopicStripModel {
        id: stripModel
        detail: root.detail
        family: root.family
        onSeekRequested: seconds => root.seekRequested(seconds)
    }

    MvText {
        objectName: "stripTitle"
        text: root.title.toUpperCase()
        color: MvPalette.gray500
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }

    Item {
        width: root.width
        height: chipRow.implicitHeight
        clip: true

        Row {
            id: chipRow
            spacing: 8

            Repeater {
                model: root.strip.chips

                PointerButtonStyle {
                    id: chip

                    required property string trackerId
                    required property string label
                    required property bool active

                    objectName: "chip-" + chip.trackerId
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 5
                    bottomPadding: 5
                    onClicked: root.strip.tap(chip.trackerId)

                    contentItem: MvText {
                        text: chip.label
                        color: Pelto.text
                        font.pixelSize: 13
                    }

                    background: Rectangle {
                        radius: height / 2
                        color: chip.active ? MvPalette.blue50 : MvPalette.gray100
                    }
                }
            }
        }
    }

    Flow {
        objectName: "currentMatch"
        width: root.width
        visible: root.strip.matchShown

        MvText {
            objectName: "matchText"
            width: Math.min(implicitWidth, root.width)
            text: root.strip.matchText
            color: MvPalette.gray500
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        MvText {
            visible: root.strip.matchTime !== ""
            text: " · "
            color: MvPalette.gray500
            font.pixelSize: 12
        }
        TimeLink {
            objectName: "matchTime"
            visible: root.strip.matchTime !== ""
            label: root.strip.matchTime
            onSeek: root.strip.seekToMatch()
        }
    }
}
