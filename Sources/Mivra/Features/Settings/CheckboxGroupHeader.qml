import QtQuick
import Mivra.Kit

// The heading over a group of checkboxes.
Column {
    id: root

    property string title
    property string subtitle

    width: parent ? parent.width : implicitWidth
    topPadding: 8
    bottomPadding: 4
    spacing: 3

    MvText {
        width: root.width
        text: root.title
        color: Pelto.text
        font.pointSize: 14.5 * 0.75
        font.weight: Font.DemiBold
    }

    MvText {
        width: root.width
        text: root.subtitle
        color: Pelto.secondary
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
}
