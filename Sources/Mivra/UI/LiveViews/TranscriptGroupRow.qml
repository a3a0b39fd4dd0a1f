import QtQuick
import Mivra.Kit

// One speaker group: avatar, name, start time and "listening" while a line is provisional, then
// the group's text with the search marked.
Column {
    id: root

    required property string speakerName
    required property string initials
    required property string pictureUrl
    required property color speakerColor
    required property string clock
    required property string text
    required property string highlightedText
    required property bool provisional
    property bool searching: false

    spacing: 7

    Row {
        spacing: 7

        TranscriptSpeakerAvatar {
            anchors.verticalCenter: parent.verticalCenter
            pictureUrl: root.pictureUrl
            initials: root.initials
            speakerColor: root.speakerColor
        }
        MvText {
            objectName: "groupSpeaker"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - 140)
            text: root.speakerName
            color: Pelto.text
            font.pixelSize: 14
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        MvText {
            objectName: "groupClock"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.clock !== ""
            text: root.clock
            color: MvPalette.blue600
            font.pixelSize: 14
            font.underline: true
        }
        MvText {
            objectName: "groupListening"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.provisional
            text: "listening"
            color: MvPalette.slate400
            font.pointSize: 10.5 * 0.75
            font.weight: Font.Medium
        }
    }
    // Rich text only while a search marks it; the marked form is escaped by the model.
    MvSpacedText {
        id: groupText
        objectName: "groupText"
        x: 2
        width: root.width - 4
        html: root.searching ? root.highlightedText : ""
        text: root.searching ? groupText.spacedHtml : root.text
        textFormat: root.searching ? Text.RichText : Text.PlainText
        wrapMode: Text.Wrap
        color: MvPalette.gray700
        font.pixelSize: 14
        lineSpacing: 5
        opacity: root.provisional ? 0.75 : 1
    }
}
