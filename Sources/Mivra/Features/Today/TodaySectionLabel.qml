import QtQuick
import Mivra.Kit
import Mivra.Today

// A section's upper-case heading, with a link on the right when it has one.
Item {
    id: root

    property string title
    property string linkTitle

    signal linkClicked()

    implicitHeight: Math.max(label.implicitHeight, link.visible ? link.implicitHeight : 0)

    MvText {
        id: label
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        text: root.title.toUpperCase()
        color: TodayStyle.muted
        font.pointSize: 11.5 * 0.75
        font.weight: Font.Bold
        font.letterSpacing: 0.7
    }
    PointerButtonStyle {
        id: link
        objectName: "sectionLink"
        visible: root.linkTitle !== ""
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        onClicked: root.linkClicked()
        contentItem: Row {
            spacing: 4
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.linkTitle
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
}
