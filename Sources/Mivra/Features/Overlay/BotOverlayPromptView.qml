import QtQuick
import QtQuick.Layouts
import Mivra.Kit
import Mivra.Overlay

// The notetaker card (dark): the brand mark, what the notetaker is doing and the meeting's title,
// "Show live overlay" across the card, and the close button over its top-right corner.
Rectangle {
    id: root

    required property BotOverlayPromptPanel panel

    width: 380
    implicitHeight: content.implicitHeight + 28
    radius: 15
    color: Qt.rgba(20 / 255, 24 / 255, 36 / 255, 1)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.09)

    ColumnLayout {
        id: content
        x: 14
        y: 14
        width: root.width - 28
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 11

            Rectangle {
                implicitWidth: 38
                implicitHeight: 38
                radius: 11
                color: "white"

                MvText {
                    anchors.centerIn: parent
                    text: "mv"
                    color: MvPalette.slate900
                    font.pixelSize: 19
                    font.bold: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                MvText {
                    objectName: "botPromptStatus"
                    Layout.fillWidth: true
                    text: root.panel.statusLine
                    color: Qt.rgba(1, 1, 1, 0.97)
                    font.pointSize: 13.5 * 0.75
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                MvText {
                    objectName: "botPromptTitle"
                    Layout.fillWidth: true
                    text: root.panel.title
                    color: Qt.rgba(1, 1, 1, 0.55)
                    font.pointSize: 11.5 * 0.75
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            // Keeps the texts clear of the close button over the corner.
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 20
                Layout.preferredWidth: 20
            }
        }

        PointerButtonStyle {
            id: acceptButton
            objectName: "botPromptAccept"
            Layout.fillWidth: true
            implicitHeight: 34
            background: Rectangle {
                radius: 9
                color: Pelto.blue
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "picture-in-picture-2"
                        size: 11
                        color: "white"
                    }
                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Show live overlay"
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        maximumLineCount: 1
                    }
                }
            }
            onClicked: root.panel.accept()
        }
    }

    PointerButtonStyle {
        id: closeButton
        objectName: "botPromptClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 10
        width: 22
        height: 22
        contentItem: Item {
            Lucide {
                anchors.centerIn: parent
                name: "x"
                size: 10
                color: Qt.rgba(1, 1, 1, 0.4)
            }
        }
        onClicked: root.panel.close()

        MvToolTip {
            visible: closeButton.hovering
            text: "Dismiss"
        }
    }
}
