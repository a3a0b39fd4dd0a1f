import QtQuick
import Mivra.Kit

// The small upper-case heading of a section, with an optional icon.
Row {
    id: root

    property string text
    property string icon

    spacing: 6

    Lucide {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.icon !== ""
        name: root.icon
        size: 14
        color: Pelto.muted
    }

    Text {
        objectName: "sectionLabelText"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: root.text.toUpperCase()
        color: Pelto.secondary
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
    }
}
