import QtQuick
import Mivra.Kit
import Mivra.MeetingPanel

// One action row: a title and a wrapping caption beside its control, the "Open" pill, the
// "Start" pill or (without a pill) the record switch.
Item {
    id: root

    // The record switch, or the "Open" or "Start" pill.
    enum Kind { Switch, OpenPill, StartPill }

    required property panelActionRow row
    property int kind: PanelActionRow.Switch
    signal pressed

    implicitHeight: Math.max(texts.implicitHeight, 28)

    // 16 to a flexible space of at least 8, then 16 to the control.
    MvFlexibleSpace { id: controlSpace; spacing: 16; minimum: 8 }
    Column {
        id: texts
        anchors.verticalCenter: parent.verticalCenter
        width: controlSpace.room(root.width, control.width)
        spacing: 2
        MvText {
            text: root.row.title
            color: Pelto.text
            font.pointSize: 13.5 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            objectName: "rowCaption"
            width: parent.width
            text: root.row.caption
            wrapMode: Text.Wrap
            color: MvPalette.gray500
            font.pointSize: 12 * 0.75
        }
    }
    Item {
        id: control
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: root.kind === PanelActionRow.Switch ? toggle.width : pillButton.width
        height: 28

        RecordSwitch {
            id: toggle
            objectName: "recordSwitch"
            visible: root.kind === PanelActionRow.Switch
            anchors.verticalCenter: parent.verticalCenter
            isOn: root.row.switchOn
            enabled: root.row.enabled
            onClicked: root.pressed()
        }
        PointerButtonStyle {
            id: pillButton
            objectName: root.kind === PanelActionRow.OpenPill ? "openPill" : "startPill"
            visible: root.kind !== PanelActionRow.Switch
            enabled: root.row.enabled
            height: 28
            focusRadius: height / 2
            clicksInShape: true
            leftPadding: 14
            rightPadding: 14
            onClicked: root.pressed()
            contentItem: Row {
                spacing: 6
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.kind === PanelActionRow.OpenPill ? "external-link" : "mic"
                    size: 12
                    color: root.kind === PanelActionRow.OpenPill ? "white" : MvPalette.gray700
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.kind === PanelActionRow.OpenPill ? "Open" : "Start"
                    color: root.kind === PanelActionRow.OpenPill ? "white" : MvPalette.gray700
                    font.pointSize: 12.5 * 0.75
                    font.weight: Font.DemiBold
                }
            }
            background: Rectangle {
                radius: height / 2
                color: root.kind === PanelActionRow.OpenPill ? MvPalette.blue600 : "white"
                opacity: root.kind === PanelActionRow.OpenPill && !root.row.enabled ? 0.45 : 1
                border.width: root.kind === PanelActionRow.OpenPill ? 0 : 1
                border.color: MvPalette.gray200
            }
        }
    }
}
