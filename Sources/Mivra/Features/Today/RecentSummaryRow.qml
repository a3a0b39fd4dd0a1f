import QtQuick
import Mivra.Kit
import Mivra.Today

// A finished meeting: who spoke (hovering an avatar names it), the title, the date, privacy, who
// recorded it and a line of its summary.
PointerButtonStyle {
    id: root

    required property string reviewId
    required property string title
    required property string dateText
    required property string accessLevel
    required property string recordedBy
    required property string preview
    required property list<stackAvatar> speakers
    required property int hiddenCount
    required property string hiddenNames
    required property string names
    // Where the row lies in its card: its hover fill keeps to the card's rounded corners.
    property bool firstInCard: false
    property bool lastInCard: false

    objectName: "recentRow-" + root.reviewId
    width: parent ? parent.width : implicitWidth
    leftPadding: 22
    rightPadding: 22
    topPadding: 20
    bottomPadding: 20

    background: TodayRowFill {
        objectName: "rowFill"
        color: root.hovering ? TodayStyle.panel : "transparent"
        firstInCard: root.firstInCard
        lastInCard: root.lastInCard
    }
    implicitHeight: body.implicitHeight + root.topPadding + root.bottomPadding

    Item {
        id: body
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight
        implicitHeight: Math.max(33, texts.implicitHeight)
        MeetingSpeakerStack {
            id: stack
            objectName: "speakerStack"
            y: 1
            rightAligned: true
            bubbleLabels: true
            // Each avatar's initials centred at 13, also where the next one covers it.
            fitCoveredInitials: false
            ringOutside: true
            counterColor: TodayStyle.secondary
            counterBorder: TodayStyle.border
            speakers: root.speakers
            hiddenCount: root.hiddenCount
            hiddenNames: root.hiddenNames
            names: root.names
        }
        // The row's 12 either side of a flexible space of at least 8.
        MvFlexibleSpace { id: endSpace; spacing: 12; minimum: 8 }
        Column {
            id: texts
            anchors.left: stack.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: endSpace.gap
            spacing: 6
            MvText {
                width: parent.width
                text: root.title
                elide: Text.ElideRight
                color: TodayStyle.text
                font.pointSize: 14.5 * 0.75
                font.weight: Font.DemiBold
            }
            Row {
                spacing: 7
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.dateText
                    color: TodayStyle.secondary
                    font.pointSize: 12.5 * 0.75
                }
                MeetingPrivacyBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    accessLevel: root.accessLevel
                }
                MvBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.recordedBy !== ""
                    text: root.recordedBy
                    accent: true
                }
            }
            MvText {
                visible: root.preview !== ""
                width: parent.width
                text: root.preview
                color: TodayStyle.preview
                font.pointSize: 13.5 * 0.75
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Lucide {
            id: chevron
            anchors.right: parent.right
            y: 3
            name: "chevron-right"
            size: 15
            color: root.hovering ? TodayStyle.secondary : TodayStyle.muted
        }
    }
}
