import QtQuick
import Mivra.Kit
import Mivra.LiveViews
import Mivra.LiveMeeting

// The live transcript beside the main column: a header with the number of lines and a search
// field (Escape clears it), over the transcript grouped by speaker.
Rectangle {
    id: root

    required property LiveMeetingModel model

    color: "white"

    Column {
        id: header
        x: 20
        y: 16
        width: root.width - 40
        spacing: 12

        Row {
            width: parent.width
            spacing: 10

            MvText {
                id: heading
                text: "Transcript"
                color: MvPalette.gray900
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Item {
                width: parent.width - heading.width - badge.width - 20
                height: 1
            }
            Rectangle {
                id: badge
                objectName: "lineCount"
                anchors.verticalCenter: heading.verticalCenter
                width: count.implicitWidth + 14
                height: count.implicitHeight + 4
                radius: height / 2
                color: MvPalette.gray100

                MvText {
                    id: count
                    objectName: "lineCountText"
                    anchors.centerIn: parent
                    text: String(root.model.lineCount)
                    color: MvPalette.gray500
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
            }
        }

        Rectangle {
            width: parent.width
            height: search.implicitHeight + 16
            radius: 8
            color: MvPalette.gray50
            border.width: 1
            border.color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.8)

            Lucide {
                id: searchIcon
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 14
                color: MvPalette.gray400
            }
            TextInput {
                id: search
                objectName: "transcriptSearch"
                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                color: Pelto.text
                selectByMouse: true
                font.pixelSize: 13
                onTextChanged: root.model.transcript.searchQuery = text
                Keys.onEscapePressed: search.text = ""

                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: search.text === ""
                    text: "Search transcript…"
                    color: MvPalette.gray400
                    font: search.font
                }
            }
        }
    }

    Rectangle {
        id: rule
        y: header.y + header.height + 12
        width: root.width
        height: 1
        color: MvPalette.gray200
    }

    TranscriptGroupsView {
        y: rule.y + 1
        width: root.width
        height: root.height - y
        groups: root.model.transcript
    }
}
