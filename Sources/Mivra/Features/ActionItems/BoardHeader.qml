import QtQuick
import Mivra.Kit

// The board's title and line, "Saving..." while a status change runs, and "New Action Item".
Item {
    id: root

    property bool savingShown: false
    signal createClicked()

    implicitHeight: Math.max(titles.implicitHeight, actions.implicitHeight)

    // 16 on each side of a flexible space of at least 12.
    MvFlexibleSpace { id: actionsSpace; spacing: 16; minimum: 12 }
    Column {
        id: titles
        width: actionsSpace.room(root.width, actions.width)
        spacing: 5
        MvText {
            text: qsTr("Action Items")
            color: MvPalette.gray900
            font.pointSize: 22 * 0.75
            font.weight: Font.Bold
        }
        MvText {
            width: parent.width
            text: qsTr("See all meeting follow-ups at a glance. Open an item to edit it or view the source meeting.")
            color: MvPalette.gray500
            wrapMode: Text.Wrap
            font.pointSize: 13 * 0.75
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        spacing: 10
        MvText {
            objectName: "savingIndicator"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.savingShown
            text: qsTr("Saving...")
            color: MvPalette.blue600
            font.pointSize: 12.5 * 0.75
        }
        MvPrimaryButton {
            objectName: "newActionItem"
            title: qsTr("New Action Item")
            iconName: "plus"
            tint: Pelto.blue
            onClicked: root.createClicked()
        }
    }
}
