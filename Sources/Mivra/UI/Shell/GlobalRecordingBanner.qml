import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Shell

// A dark strip over the page while a recording is busy and the recorder page is not shown: the
// status, the meeting's title, Open and, while recording, Pause or Resume and Stop.
Rectangle {
    id: root

    readonly property bool recording: App.recorder.phase === Recorder.Recording
    readonly property string title: ShellLogic.bannerTitle(App.recorder.attachedMeetingTitle,
                                                           App.recorder.title)
    readonly property string statusText: ShellLogic.bannerStatus(
        App.recorder.phase, App.recorder.isPaused,
        App.recorder.elapsedSeconds, App.recorder.uploadedBytes, App.recorder.recordedBytes)

    implicitHeight: 52
    height: 52
    color: "#20242B"

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    Row {
        id: status
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            Rectangle {
                anchors.fill: parent
                radius: 9
                color: Qt.rgba(Pelto.red.r, Pelto.red.g, Pelto.red.b,
                               App.recorder.isPaused ? 0.22 : 0.3)
            }
            Rectangle {
                objectName: "bannerDot"
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: App.recorder.isPaused ? MvPalette.amber500 : Pelto.red
            }
        }
        MvText {
            objectName: "bannerStatus"
            anchors.verticalCenter: parent.verticalCenter
            text: root.statusText
            font.pointSize: 13.5 * 0.75
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    Rectangle {
        id: divider
        anchors.left: status.right
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 1
        height: 20
        color: Qt.rgba(1, 1, 1, 0.22)
    }
    MvFlexibleSpace { id: titleSpace; spacing: 14; minimum: 16 }
    MvText {
        objectName: "bannerTitle"
        anchors.left: divider.right
        anchors.leftMargin: 14
        anchors.right: buttons.left
        // The row's spacing on both sides of a flexible space of at least 16.
        anchors.rightMargin: titleSpace.gap
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pointSize: 13.5 * 0.75
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.92)
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        BannerButton {
            objectName: "bannerOpen"
            label: "Open"
            onClicked: App.navigator.openRecorder()
        }
        BannerButton {
            objectName: "bannerPause"
            visible: root.recording
            label: App.recorder.isPaused ? "Resume" : "Pause"
            onClicked: App.recorder.isPaused ? App.recorder.resume() : App.recorder.pause()
        }
        BannerButton {
            objectName: "bannerStop"
            visible: root.recording
            label: "Stop"
            iconName: "square"
            fill: Pelto.red
            outlined: false
            onClicked: App.recorder.stop()
        }
    }

    component BannerButton: PointerButtonStyle {
        id: button
        required property string label
        property string iconName: ""
        property color fill: Qt.rgba(1, 1, 1, 0.12)
        property bool outlined: true

        leftPadding: 13
        rightPadding: 13
        topPadding: 6
        bottomPadding: 6
        // The capsule, not its bounding corners, takes the click.
        focusRadius: height / 2
        clicksInShape: true

        background: Rectangle {
            radius: height / 2
            color: button.fill
            border.width: button.outlined ? 1 : 0
            border.color: Qt.rgba(1, 1, 1, 0.24)
        }
        contentItem: Row {
            spacing: 6
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconName.length > 0
                name: button.iconName
                size: 11
                color: "white"
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
        }
    }
}
