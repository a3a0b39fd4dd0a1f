pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Home

// Inside the private visibility panel: who can see the meeting besides its participants, and
// the menu that adds someone from the workspace.
Column {
    id: root

    required property AddLiveMeetingModel form

    spacing: 12

    Column {
        spacing: 4
        width: root.width
        MvText {
            text: "Participants"
            color: MvPalette.gray400
            font.pointSize: 11.5 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            width: root.width
            wrapMode: Text.WordWrap
            text: "Meeting participants will automatically have access once identified."
            color: MvPalette.gray500
            font.pixelSize: 13
        }
    }
    Column {
        spacing: 4
        width: root.width
        MvText {
            text: "Also visible to"
            color: MvPalette.gray400
            font.pointSize: 11.5 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            visible: root.form.viewers.length === 0
            text: "Nobody else has been added."
            color: MvPalette.gray500
            font.pixelSize: 13
        }
        Repeater {
            model: root.form.viewers
            delegate: Item {
                id: viewer
                required property choice modelData
                width: root.width
                height: 24
                // The name is cut short a flexible space, 8 from each, before "Remove".
                MvFlexibleSpace { id: removeSpace; spacing: 8 }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, removeSpace.room(parent.width, removeButton.width))
                    elide: Text.ElideRight
                    text: viewer.modelData.label
                    color: MvPalette.gray900
                    font.pixelSize: 13
                }
                PointerButtonStyle {
                    id: removeButton
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !root.form.submitting
                    onClicked: root.form.removeViewer(viewer.modelData.value)
                    contentItem: MvText {
                        text: "Remove"
                        color: MvPalette.red600
                        font.pointSize: 12.5 * 0.75
                    }
                }
            }
        }
    }
    SheetMenu {
        objectName: "addViewer"
        width: root.width
        fitsText: true
        enabled: !root.form.pickerDisabled
        checks: false
        shownText: root.form.pickerLabel
        options: root.form.selectableMembers
        onChosen: (value) => root.form.addViewer(value)
    }
    PointerButtonStyle {
        visible: root.form.rosterStatus === AddLiveMeetingModel.RosterFailed
        enabled: !root.form.submitting
        onClicked: root.form.loadTeamMembers()
        contentItem: MvText {
            text: "Retry loading team members"
            color: MvPalette.blue600
            font.pointSize: 12.5 * 0.75
        }
    }
}
