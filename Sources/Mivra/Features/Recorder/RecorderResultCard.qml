import QtQuick
import QtQuick.Layouts
import Mivra.Kit
import Mivra.RecorderScreen

// The outcome of the last recording: saved (with "Open on web" when it became a meeting) or
// failed with the recorder's message, and the way back to an empty recorder.
Rectangle {
    id: root

    required property RecorderPageModel model

    readonly property bool saved: root.model.result === RecorderPageModel.Saved
    readonly property color tone: root.saved ? MvPalette.green500 : MvPalette.amber500
    readonly property color soft: root.saved ? MvPalette.green50 : MvPalette.amber50

    implicitHeight: row.implicitHeight + 32
    radius: 14
    color: Qt.rgba(root.soft.r, root.soft.g, root.soft.b, root.saved ? 0.5 : 0.6)
    border.width: 1
    border.color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, root.saved ? 0.2 : 0.25)

    RowLayout {
        id: row
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 34
            implicitHeight: 34
            radius: 17
            color: root.soft

            Lucide {
                anchors.centerIn: parent
                name: root.saved ? "check" : "triangle-alert"
                size: root.saved ? 16 : 15
                color: root.tone
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 2

            MvText {
                objectName: "resultTitle"
                Layout.fillWidth: true
                text: root.saved ? "Recording saved" : "Recording failed"
                color: MvPalette.gray900
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            MvText {
                objectName: "resultMessage"
                Layout.fillWidth: true
                text: root.saved
                      ? "The full summary and action items are being generated and will appear in Meetings."
                      : root.model.failureMessage
                color: MvPalette.gray500
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        // Buttons past a flexible space: 12 + 8 + 12 from the wrapping message.
        MvFlexibleSpace { spacing: row.spacing }
        MvPrimaryButton {
            objectName: "openOnWebButton"
            Layout.alignment: Qt.AlignTop
            visible: root.model.offersOpenOnWeb
            title: "Open on web"
            onClicked: root.model.openOnWeb()
        }
        MvSecondaryButton {
            objectName: "privacySettingsButton"
            Layout.alignment: Qt.AlignTop
            visible: root.model.offersPrivacySettings
            title: "Privacy Settings"
            onClicked: root.model.openPrivacySettings()
        }
        MvSecondaryButton {
            objectName: "resetButton"
            Layout.alignment: Qt.AlignTop
            title: root.saved ? "New recording" : "Dismiss"
            onClicked: root.model.reset()
        }
    }
}
