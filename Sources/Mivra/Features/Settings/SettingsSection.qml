import QtQuick
import Mivra.Kit

// A titled section of a settings tab: icon and title, an optional subtitle under the title, then
// the caller's rows.
Column {
    id: root

    property string icon
    property string title
    property string subtitle
    default property alias content: body.data

    spacing: 4

    Row {
        spacing: 9

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 16
            color: Pelto.secondary
        }

        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: Pelto.text
            font.pointSize: 16.5 * 0.75
            font.weight: Font.DemiBold
        }
    }

    MvSpacedText {
        objectName: "sectionSubtitle"
        visible: root.subtitle.length > 0
        x: 25
        width: root.width - 25
        text: root.subtitle
        color: Pelto.secondary
        font.pixelSize: 13
        lineSpacing: 3
        wrapMode: Text.Wrap
    }

    // 10 inset above the content, so with the stack's 4 it sits 14 below the header.
    Column {
        id: body
        x: 1
        width: root.width - 1
        topPadding: 10
    }
}
