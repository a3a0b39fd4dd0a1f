import QtQuick
import Mivra.Kit

// One permission: its icon, what it is for, and "Granted" or a Grant button.
Rectangle {
    id: root

    property string icon
    property string title
    property string detail
    property bool granted: false
    signal grantClicked()

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: "white"
    border.color: Pelto.border
    border.width: 1

    // Icon, texts, then the mark or the button at the end (its width rounded up), each centred on
    // the row's height on whole pixels; the texts take the width left. Laid out by hand: a layout
    // here would load the layouts module before the signed-in window's first frame, where the
    // permissions gate may show.
    Item {
        id: row
        readonly property real trailingWidth: root.granted ? grantedMark.width : grantButton.width
        readonly property real trailingHeight: root.granted ? grantedMark.implicitHeight
                                                            : grantButton.implicitHeight
        anchors.fill: parent
        anchors.margins: 12
        implicitHeight: Math.ceil(Math.max(badge.height, texts.implicitHeight,
                                           row.trailingHeight))

        Rectangle {
            id: badge
            y: Math.ceil((row.height - height) / 2)
            width: 34
            height: 34
            radius: 17
            color: root.granted ? Qt.rgba(Pelto.green.r, Pelto.green.g, Pelto.green.b, 0.12) : Pelto.blueSoft
            Lucide {
                anchors.centerIn: parent
                name: root.icon
                size: 16
                color: root.granted ? Pelto.green : MvPalette.blue600
            }
        }
        MvFlexibleSpace { id: controlSpace; spacing: 12; minimum: 12 }
        Column {
            id: texts
            objectName: "rowTexts"
            x: badge.width + 12
            y: Math.ceil((row.height - height) / 2)
            // The end's control keeps 36 from the texts: 12 either side of a space of at least 12.
            width: controlSpace.room(row.width - x, row.trailingWidth)
            spacing: 2
            MvText { text: root.title; color: Pelto.text; font.pixelSize: 13; font.weight: Font.DemiBold }
            MvText {
                width: parent.width
                text: root.detail
                color: Pelto.muted
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
        }
        Row {
            id: grantedMark
            objectName: "grantedMark"
            visible: root.granted
            x: row.width - width
            width: Math.ceil(implicitWidth)
            y: Math.ceil((row.height - height) / 2)
            spacing: 4
            Lucide { name: "check"; size: 12; color: Pelto.green; anchors.verticalCenter: parent.verticalCenter }
            MvText { text: "Granted"; color: Pelto.green; font.pixelSize: 12; font.weight: Font.Medium }
        }
        MvPrimaryButton {
            id: grantButton
            objectName: "grantButton"
            visible: !root.granted
            x: row.width - width
            width: Math.ceil(implicitWidth)
            y: Math.ceil((row.height - height) / 2)
            title: "Grant"
            tint: Pelto.blue
            onClicked: root.grantClicked()
        }
    }
}
