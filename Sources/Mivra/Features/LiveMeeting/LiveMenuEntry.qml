import QtQuick
import Mivra.Kit

// One entry of the microphone menu: its title as given, with a check mark when chosen, lit
// while the pointer or the keys are on it.
PointerButtonStyle {
    id: root

    property string title
    property bool selected: false
    // The entry the menu's keys act on.
    property bool current: false
    // The width that shows the whole title.
    readonly property real naturalWidth: 26 + titleText.implicitWidth + 6

    height: 28
    background: Rectangle {
        radius: 6
        color: root.hovering || root.current ? MvPalette.gray100 : "transparent"
    }

    // Drawn by the entry itself, so the menu can measure the title.
    Lucide {
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: root.selected
        name: "check"
        size: 14
        color: MvPalette.gray900
    }
    MvText {
        id: titleText
        objectName: "entryTitle"
        x: 26
        width: root.width - x - 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: MvPalette.gray900
        font.pixelSize: 13
        elide: Text.ElideRight
    }
}
