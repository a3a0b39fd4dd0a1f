import QtQuick
import Mivra.Kit

// A question found by summarization: its text, who asked and who answered it, and when (a time
// link that seeks).
Rectangle {
    id: root

    required property string question
    required property string askedBy
    required property string answeredBy
    required property bool timeShown
    required property string timeLabel
    required property string timeText

    signal seek(string text)

    implicitHeight: column.implicitHeight + 20
    radius: 8
    color: MvPalette.gray50

    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 6

        MvSpacedText {
            objectName: "questionText"
            width: parent.width
            text: root.question
            color: MvPalette.gray900
            font.pointSize: 13.5 * 0.75
            lineSpacing: 2
            wrapMode: Text.Wrap
        }

        Item {
            width: parent.width
            height: Math.max(people.implicitHeight, link.visible ? link.implicitHeight : 0)
            visible: root.askedBy !== "" || root.answeredBy !== "" || root.timeShown

            // Who asked and who answered, each wrapping beside the time link.
            Column {
                id: people
                width: parent.width - (link.visible ? link.width + 8 : 0)

                MvText {
                    objectName: "askedBy"
                    visible: root.askedBy !== ""
                    width: parent.width
                    text: root.askedBy
                    color: MvPalette.gray400
                    font.pointSize: 11.5 * 0.75
                    wrapMode: Text.Wrap
                }
                MvText {
                    objectName: "answeredBy"
                    visible: root.answeredBy !== ""
                    width: parent.width
                    text: root.answeredBy
                    color: MvPalette.gray400
                    font.pointSize: 11.5 * 0.75
                    wrapMode: Text.Wrap
                }
            }

            TimeLink {
                id: link
                objectName: "questionTime"
                anchors.right: parent.right
                visible: root.timeShown
                label: root.timeLabel
                timeText: root.timeText
                onSeek: text => root.seek(text)
            }
        }
    }
}
