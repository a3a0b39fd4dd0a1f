import QtQuick
import Mivra.Kit

// One tab of the meeting page's left pane: its title over an underline that marks the chosen tab
// and sits on the bar's bottom line.
PointerButtonStyle {
    id: root

    property string title
    property bool selected: false

    Accessible.role: Accessible.PageTab
    Accessible.name: root.title

    contentItem: Column {
        MvText {
            objectName: "tabTitle"
            leftPadding: 4
            rightPadding: 4
            bottomPadding: 12
            text: root.title
            color: root.selected ? MvPalette.blue600 : MvPalette.gray500
            font.pixelSize: 14
            font.weight: root.selected ? Font.Medium : Font.Normal
        }

        Rectangle {
            objectName: "tabUnderline"
            width: parent.width
            height: 2
            color: root.selected ? MvPalette.blue600 : "transparent"
        }
    }
}
