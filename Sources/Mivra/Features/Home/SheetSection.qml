import QtQuick
import Mivra.Kit

// A section of the add-live-meeting sheet: its label (with "(Optional)"), a caption and the
// control below.
Column {
    id: root

    property string title
    property bool optional: false
    property string caption
    default property alias control: holder.data

    spacing: 8

    Row {
        spacing: 5
        MvText {
            text: root.title
            color: Pelto.text
            font.pointSize: 13.5 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            visible: root.optional
            text: "(Optional)"
            color: MvPalette.gray500
            font.pointSize: 13.5 * 0.75
        }
    }
    MvText {
        visible: root.caption !== ""
        width: root.width
        wrapMode: Text.WordWrap
        text: root.caption
        color: MvPalette.gray500
        font.pixelSize: 13
    }
    Item {
        id: holder
        width: root.width
        height: childrenRect.height
    }
}
