import QtQuick
import Mivra.Kit
import Mivra.Today

// "Record recurring meeting": this occurrence or this and future ones, or Cancel. It lies over
// the page; a click outside the card cancels.
Rectangle {
    id: root

    property string eventTitle

    signal chosen(string scope)
    signal cancelled()

    objectName: "scopeDialog"
    color: Qt.rgba(0, 0, 0, 0.25)

    MouseArea {
        anchors.fill: parent
        onClicked: root.cancelled()
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(420, root.width - 40)
        height: column.implicitHeight + 40
        radius: 14
        color: "white"
        border.width: 1
        border.color: TodayStyle.border
        MouseArea { anchors.fill: parent }
        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12
            MvText {
                width: parent.width
                text: "Record recurring meeting"
                color: TodayStyle.text
                font.pointSize: 16 * 0.75
                font.weight: Font.DemiBold
            }
            MvText {
                width: parent.width
                visible: root.eventTitle !== ""
                text: root.eventTitle
                color: TodayStyle.secondary
                font.pointSize: 13 * 0.75
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            MvText {
                width: parent.width
                text: "Choose whether mivra should record only this occurrence or this and future meetings in the series."
                color: TodayStyle.secondary
                font.pointSize: 13 * 0.75
                wrapMode: Text.WordWrap
            }
            Column {
                width: parent.width
                spacing: 8
                MvPrimaryButton {
                    objectName: "scopeMeeting"
                    width: parent.width
                    title: "Just this meeting"
                    onClicked: root.chosen("meeting")
                }
                MvSecondaryButton {
                    objectName: "scopeSeries"
                    width: parent.width
                    title: "This and future meetings"
                    onClicked: root.chosen("series")
                }
                MvSecondaryButton {
                    objectName: "scopeCancel"
                    width: parent.width
                    title: "Cancel"
                    onClicked: root.cancelled()
                }
            }
        }
    }
}
