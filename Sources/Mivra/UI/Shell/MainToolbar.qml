import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// The window's toolbar on the chrome background: wordmark, sidebar toggle and back button; the
// search capsule or the settings title in the centre; uploads, status and record at the end.
Item {
    id: root

    implicitHeight: 52
    height: implicitHeight

    Row {
        id: leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        MvText {
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 8
            text: "mivra"
            font.pixelSize: 15
            font.bold: true
            color: Pelto.text
        }
        PeltoIconButton {
            objectName: "sidebarToggle"
            iconName: "panel-left"
            size: 13
            // Names for assistive tools (the icon buttons have no tooltip).
            text: "Toggle sidebar"
            onClicked: App.chrome.sidebarCollapsed = !App.chrome.sidebarCollapsed
        }
        PeltoIconButton {
            objectName: "backButton"
            iconName: "arrow-left"
            size: 13
            text: "Back"
            enabled: App.navigator.inSubpage
            restOpacity: App.navigator.inSubpage ? 1 : 0.35
            onClicked: App.navigator.goBack()
        }
    }

    // The centre slot keeps clear of both groups in a tight window.
    Item {
        id: centre
        anchors.left: leading.right
        anchors.right: trailing.left
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        ChromeSearchField {
            objectName: "searchField"
            visible: App.navigator.route === SettingsRoute.None
            anchors.centerIn: parent
            width: Math.max(300, Math.min(460, parent.width))
        }
        // Made while a settings page shows.
        Repeater {
            model: App.navigator.route !== SettingsRoute.None ? 1 : 0
            delegate: MvText {
                objectName: "settingsTitle"
                anchors.centerIn: parent
                text: App.navigator.route === SettingsRoute.Team ? "Team Settings"
                                                                 : "Account Settings"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Pelto.text
            }
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        ChromeUploadingButton {
            objectName: "uploadsButton"
            anchors.verticalCenter: parent.verticalCenter
        }
        ChromeStatusButton {
            objectName: "statusButton"
            anchors.verticalCenter: parent.verticalCenter
        }
        ChromeRecordButton {
            objectName: "recordControl"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
