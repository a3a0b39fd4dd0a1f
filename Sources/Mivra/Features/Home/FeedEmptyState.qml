import QtQuick
import Mivra.Kit

// The feed of a workspace without meetings: an invitation to schedule the first one.
Column {
    id: root

    signal scheduleRequested()

    spacing: 14

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 76
        height: 76
        radius: 22
        color: MvPalette.blue50

        Lucide {
            anchors.centerIn: parent
            name: "calendar-days"
            size: 32
            color: MvPalette.blue400
        }
    }
    MvText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "No meetings yet"
        color: Pelto.text
        font.pixelSize: 20
        font.weight: Font.Bold
    }
    MvSpacedText {
        objectName: "noMeetingsText"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(430, root.width)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        lineSpacing: 4
        text: "Your AI note-taking journey starts here. Schedule your first meeting to get automatic transcriptions and intelligent summaries."
        color: Pelto.secondary
        font.pointSize: 13.5 * 0.75
    }
    // 6 more than the column's spacing above the button.
    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: scheduleNow.implicitWidth
        height: scheduleNow.implicitHeight + 6

        PointerButtonStyle {
            id: scheduleNow
            objectName: "scheduleNow"
            y: 6
            leftPadding: 22
            rightPadding: 22
            topPadding: 11
            bottomPadding: 11
            onClicked: root.scheduleRequested()
            contentItem: MvText {
                text: "Schedule Now"
                color: "white"
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            background: Rectangle {
                radius: 10
                color: Pelto.blue
            }
        }
    }
}
