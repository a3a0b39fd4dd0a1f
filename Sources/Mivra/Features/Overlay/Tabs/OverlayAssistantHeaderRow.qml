import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The assistant tab's header: the assistant's status, then the meeting type, seat and context
// menus at their full width (the status gives way). Where the menus do not fit beside the icon
// (a narrow tab beside the Ask sidebar), they go on a line of their own under the status.
Item {
    id: root

    required property OverlayAssistantModel model

    readonly property bool stacked: chips.implicitWidth > root.width - 28 - 12 - 7 - 24
    implicitHeight: root.stacked ? 36 + chips.height + 8 : 36
    clip: true

    Lucide {
        id: icon
        x: 14
        y: (36 - height) / 2
        name: "bot"
        size: 12
        color: MvPalette.blue400
    }
    MvFlexibleSpace { id: chipsSpace; spacing: 7; minimum: 8 }
    MvText {
        objectName: "assistantStatus"
        anchors.left: icon.right
        anchors.leftMargin: 7
        anchors.verticalCenter: icon.verticalCenter
        // What the chips leave past a flexible space of at least 8, 7 from each; with too little
        // room for a word it gives way entirely (a text of no width would draw whole, under the
        // chips).
        width: Math.max(0, (root.stacked ? root.width - 14 : chips.x - chipsSpace.gap) - x)
        visible: width >= 24
        text: root.model.statusText
        color: OverlayTheme.textSecondary
        font.pointSize: 11.5 * 0.75
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Row {
        id: chips
        x: root.stacked ? 14 : root.width - 14 - width
        y: root.stacked ? 36 : (36 - height) / 2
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
