import QtQuick
import Mivra.Kit

// Stands in for the summary while it is being made, failed or is missing: a spinner or an icon,
// a title and a short explanation, centred.
Column {
    id: root

    property string title
    property string message
    // A spinner instead of the icon.
    property bool busy: false
    property string icon: "sparkles"

    topPadding: 56
    bottomPadding: 56
    spacing: 8

    Item {
        width: root.width
        height: root.busy ? spinner.height : glyph.height

        MvSpinner {
            size: MvControlSize.smallSpinner
            id: spinner
            objectName: "placeholderSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.busy
            running: visible
        }

        Lucide {
            id: glyph
            objectName: "placeholderIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !root.busy
            name: root.icon
            size: 24
            color: Pelto.muted
        }
    }

    MvText {
        objectName: "placeholderTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.width)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.title
        color: Pelto.text
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }

    MvSpacedText {
        objectName: "placeholderMessage"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, root.width)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.message
        color: Pelto.secondary
        font.pixelSize: 13
        lineSpacing: 3
    }
}
