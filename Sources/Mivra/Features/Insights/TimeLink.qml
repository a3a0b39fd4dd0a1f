import QtQuick
import Mivra.Kit

// A time stamp that seeks: its clock text (or the raw text when it does not read as a time),
// underlined in blue. The holder decides what a click does with `timeText`.
PointerButtonStyle {
    id: root

    property string label
    property string timeText

    signal seek(string text)

    onClicked: root.seek(root.timeText)

    contentItem: MvText {
        objectName: "timeLinkText"
        text: root.label
        color: MvPalette.blue600
        font.pixelSize: 12
        font.underline: true
    }
}
