import QtQuick
import Mivra.Kit
import Mivra.Today

// The agenda's last row when the day holds more meetings than it lists: how many it left out,
// and a link to the calendar, which shows them all. A click anywhere on the row follows it.
PointerButtonStyle {
    id: root

    required property string moreText

    objectName: "agendaMore"
    width: parent ? parent.width : implicitWidth
    topPadding: 16
    bottomPadding: 16
    leftPadding: 22
    rightPadding: 22
    // A click target, not a button: the row does not dim while held.
    opacity: 1
    implicitHeight: Math.max(count.implicitHeight, link.implicitHeight) + root.topPadding
                    + root.bottomPadding

    background: TodayRowFill {
        color: root.hovering ? TodayStyle.panel : "transparent"
        lastInCard: true
    }

    MvText {
        id: count
        objectName: "agendaMoreText"
        x: root.leftPadding
        width: Math.max(0, root.availableWidth - link.width - 12)
        anchors.verticalCenter: parent.verticalCenter
        text: root.moreText
        elide: Text.ElideRight
        color: TodayStyle.secondary
        font.pointSize: 13 * 0.75
        font.weight: Font.DemiBold
    }
    Row {
        id: link
        x: root.width - root.rightPadding - width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Open calendar"
            color: Pelto.blue
            font.pointSize: 12.5 * 0.75
            font.weight: Font.DemiBold
        }
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow-up-right"
            size: 11
            color: Pelto.blue
        }
    }
}
