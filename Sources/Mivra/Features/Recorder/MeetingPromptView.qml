import QtQuick
import QtQuick.Layouts
import Mivra.Kit
import Mivra.RecorderScreen

// The meeting prompt's card (dark): the brand mark, "Meeting started in <platform>", inviting the
// notetaker or recording here, the close button, and the last invitation's error.
Rectangle {
    id: root

    required property MeetingPromptPanel panel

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
                    objectName: "promptTitle"
                    Layout.fillWidth: true
                    text: root.panel.title
                    color: Qt.rgba(1, 1, 1, 0.97)
                    font.pixelSize: 14
                    font.bold: true
                    // A long platform name ("Microsoft Teams") is drawn a little smaller before
                    // the title is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                MvText {
                    Layout.fillWidth: true
                    text: "Capture notes and get live suggestions"
                    color: Qt.rgba(1, 1, 1, 0.55)
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            // Keeps the texts 11 + 20 from the row's end, clear of the close button.
            MvFlexibleSpace { spacing: 11; minimum: 20 }
        }

        // The two actions share what the word between them leaves.
        Item {
            id: actions
            Layout.fillWidth: true
            implicitHeight: 34

            readonly property real buttonWidth: (actions.width - orWord.implicitWidth - 20) / 2

            PromptActionButton {
                objectName: "inviteButton"
                width: actions.buttonWidth
                title: root.panel.inviteTitle
                iconName: "plus"
                loading: root.panel.inviting
                enabled: root.panel.inviteEnabled
                looksEnabled: root.panel.inviteLooksEnabled
                onClicked: root.panel.inviteBot()
            }
            MvText {
                id: orWord
                anchors.centerIn: parent
                text: "OR"
                color: Qt.rgba(1, 1, 1, 0.35)
                font.pixelSize: 10
                font.weight: Font.DemiBold
            }
            PromptActionButton {
                objectName: "recordButton"
                x: actions.width - width
                width: actions.buttonWidth
                title: "Record Locally"
                iconName: "mic"
                prominent: true
                enabled: root.panel.recordEnabled
                looksEnabled: root.panel.recordLooksEnabled
                onClicked: root.panel.record()
            }
        }

        MvText {
            objectName: "promptError"
            Layout.fillWidth: true
            visible: root.panel.errorMessage !== ""
            text: root.panel.errorMessage
            color: Qt.rgba(252 / 255, 165 / 255, 165 / 255, 1)
            font.pixelSize: 11
            wrapMode: Text.Wrap
        }
    }

    PointerButtonStyle {
        id: closeButton
        objectName: "promptCloseButton"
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
