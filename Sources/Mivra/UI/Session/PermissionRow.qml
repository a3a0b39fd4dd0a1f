import QtQuick
import QtQuick.Layouts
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

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            radius: 17
            color: root.granted ? Qt.rgba(Pelto.green.r, Pelto.green.g, Pelto.green.b, 0.12) : Pelto.blueSoft
            Lucide {
                anchors.centerIn: parent
                name: root.icon
                size: 16
                color: root.granted ? Pelto.green : MvPalette.blue600
            }
        }
        Column {
            Layout.fillWidth: true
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
            objectName: "grantedMark"
            visible: root.granted
            spacing: 4
            Layout.leftMargin: 12
            Lucide { name: "check"; size: 12; color: Pelto.green; anchors.verticalCenter: parent.verticalCenter }
            MvText { text: "Granted"; color: Pelto.green; font.pixelSize: 12; font.weight: Font.Medium }
        }
        MvPrimaryButton {
            objectName: "grantButton"
            visible: !root.granted
            Layout.leftMargin: 12
            title: "Grant"
            tint: Pelto.blue
            onClicked: root.grantClicked()
        }
    }
}
