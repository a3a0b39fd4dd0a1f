pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.TranscriptPane

// The Highlights tab: the summary's topics, key questions and action items as cards in time
// order; a card hands its time to the page. Without any, a short empty state.
ListView {
    id: root

    required property TranscriptPaneModel pane

    clip: true
    spacing: 10
    topMargin: 20
    bottomMargin: 60
    leftMargin: 20
    rightMargin: 20
    boundsBehavior: Flickable.StopAtBounds
    model: root.pane.highlights

    delegate: PointerButtonStyle {
        id: card
        required property string category
        required property color badgeColor
        required property color badgeBackground
        required property color badgeBorder
        required property string timestamp
        required property string body
        required property int index
        objectName: "highlightCard"
        width: root.width - root.leftMargin - root.rightMargin
        implicitHeight: content.implicitHeight + 24
        background: Rectangle {
            radius: 12
            color: "white"
            border.width: 1
            border.color: MvPalette.slate200
        }

        Column {
            id: content
            x: 12
            y: 12
            width: card.width - 24
            spacing: 6
            Item {
                width: parent.width
                height: badgeText.implicitHeight + 4
                Rectangle {
                    width: badgeText.implicitWidth + 16
                    height: parent.height
                    radius: 6
                    color: card.badgeBackground
                    border.width: 1
                    border.color: card.badgeBorder
                    MvText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: card.category
                        color: card.badgeColor
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
                MvText {
                    objectName: "highlightTime"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.timestamp !== ""
                    text: card.timestamp
                    color: MvPalette.slate400
                    font.pixelSize: 12
                }
            }
            MvSpacedText {
                objectName: "highlightText"
                width: parent.width
                text: card.body
                color: MvPalette.slate800
                font.pointSize: 14.5 * 0.75
                wrapMode: Text.Wrap
                lineSpacing: 3
            }
        }
        onClicked: root.pane.openHighlight(card.index)
    }

    Column {
        objectName: "highlightsEmpty"
        visible: root.count === 0
        // In the list's content, which already stands 20 in from the left.
        x: 0
        y: 40
        width: root.width - 40
        spacing: 6
        MvText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "No highlights yet"
            color: Pelto.text
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        MvText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Key moments will appear here after mivra finishes processing the meeting."
            color: Pelto.secondary
            font.pointSize: 12.5 * 0.75
        }
    }
}
