import QtQuick
import Mivra.Kit

// A question or topic of the live summary: its text and, when there is one, a second line.
Rectangle {
    id: root

    property string title
    property bool strong: false
    property string detail
    property real detailSize: 12
    property color detailColor: MvPalette.gray500
    // Extra room between wrapped lines of each text.
    property real titleLineSpacing: 0
    property real detailLineSpacing: 0

    height: column.implicitHeight + 16
    radius: 8
    color: MvPalette.gray50

    Column {
        id: column
        x: 10
        y: 8
        width: root.width - 20
        spacing: root.strong ? 3 : 4

        MvSpacedText {
            objectName: "insightTitle"
            width: parent.width
            text: root.title
            color: MvPalette.gray900
            font.pointSize: 13.5 * 0.75
            font.weight: root.strong ? Font.Medium : Font.Normal
            wrapMode: Text.Wrap
            lineSpacing: root.titleLineSpacing
        }
        MvSpacedText {
            objectName: "insightDetail"
            width: parent.width
            visible: root.detail !== ""
            text: root.detail
            color: root.detailColor
            font.pointSize: root.detailSize * 0.75
            wrapMode: Text.Wrap
            lineSpacing: root.detailLineSpacing
        }
    }
}
