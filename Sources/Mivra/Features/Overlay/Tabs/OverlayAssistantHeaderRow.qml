import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The assistant tab's header: the assistant's status, then the meeting type, seat and context
// menus at their full width (the status gives way).
Item {
    id: root

    required property OverlayAssistantModel model

    implicitHeight: 36

    Lucide {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "bot"
        size: 12
        color: MvPalette.blue400
    }
    MvText {
        objectName: "assistantStatus"
        anchors.left: icon.right
        anchors.leftMargin: 7
        anchors.verticalCenter: parent.verticalCenter
        // What the chips leave; with too little room for a word it gives way entirely (a text
        // of no width would draw whole, under the chips).
        width: Math.max(0, chips.x - 8 - x)
        visible: width >= 24
        text: root.model.statusText
        color: OverlayTheme.textSecondary
        font.pixelSize: 12
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Row {
        id: chips
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7

        OverlayChipMenu {
            objectName: "meetingTypeChip"
            title: root.model.header.meetingTypeTitle
            choices: root.model.header.meetingTypes
            onChosen: value => root.model.header.chooseMeetingType(value)
        }
        OverlayChipMenu {
            objectName: "seatChip"
            title: root.model.header.seatTitle
            choices: root.model.header.seats
            onChosen: value => root.model.header.chooseSeat(value)
        }
        OverlayChipMenu {
            objectName: "contextChip"
            title: root.model.header.contextTitle
            choices: root.model.header.contextLevels
            onChosen: value => root.model.header.chooseContextLevel(value)
        }
    }
}
