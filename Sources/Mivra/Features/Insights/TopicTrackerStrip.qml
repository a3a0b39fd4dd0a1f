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
                    // The capsule, not its corners, takes the click and the hover.
                    clicksInShape: true
                    focusRadius: height / 2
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

    // One line on the quote's first baseline: the quote wraps in the room " · " and the time
    // leave beside it, and they follow its widest line.
    Item {
        objectName: "currentMatch"
        width: root.width
        height: Math.max(matchText.height, matchTime.visible ? matchTime.y + matchTime.height : 0)
        visible: root.strip.matchShown

        MvText {
            id: matchText
            objectName: "matchText"
            width: Math.max(0, Math.min(implicitWidth, root.width - (matchDot.visible ? matchDot.implicitWidth + matchTime.implicitWidth : 0)))
            text: root.strip.matchText
            color: MvPalette.gray500
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        MvText {
            id: matchDot
            objectName: "matchDot"
            x: Math.min(matchText.contentWidth, matchText.width)
            anchors.baseline: matchText.baseline
            visible: root.strip.matchTime !== ""
            text: " · "
            color: MvPalette.gray500
            font.pixelSize: 12
        }
        TimeLink {
            id: matchTime
            objectName: "matchTime"
            x: matchDot.x + matchDot.width
            anchors.baseline: matchText.baseline
            visible: root.strip.matchTime !== ""
            label: root.strip.matchTime
            onSeek: root.strip.seekToMatch()
        }
    }
}
