import QtQuick
import Mivra.Kit
import Mivra.MeetingPanel

// The bottom bar: on the Settings tab of a recurring meeting the series checkbox, then Close and
// (Settings tab of a meeting) "Save changes".
Column {
    id: root

    required property MeetingDetailsPanelModel panel
    signal closeClicked

    topPadding: 14
    bottomPadding: 14
    spacing: 12

    PointerButtonStyle {
        objectName: "seriesCheckbox"
        visible: root.panel.showSeriesCheckbox
        x: 24
        width: root.width - 48
        enabled: !root.panel.editLocked
        onClicked: root.panel.draft.applyToSeries = !root.panel.draft.applyToSeries
        contentItem: Row {
            spacing: 10
            Rectangle {
                y: 1
                width: 17
                height: 17
                radius: 4
                color: root.panel.draft.applyToSeries ? MvPalette.blue500 : "white"
                border.width: 1
                border.color: root.panel.draft.applyToSeries ? MvPalette.blue500 : MvPalette.gray200
                Lucide {
                    anchors.centerIn: parent
                    visible: root.panel.draft.applyToSeries
                    name: "check"
                    size: 11
                    color: "white"
                }
            }
            Column {
                spacing: 2
                MvText {
                    text: "Apply changes to this and future meetings"
                    color: Pelto.text
                    font.pointSize: 13 * 0.75
                    font.weight: Font.Medium
                }
                MvText {
                    text: "Past meetings won't be changed."
                    color: MvPalette.gray500
                    font.pointSize: 11.5 * 0.75
                }
            }
        }
    }
    Row {
        x: root.width - width - 24
        spacing: 10
        MvSecondaryButton {
            objectName: "closePanel"
            title: "Close"
            enabled: !root.panel.editLocked
            onClicked: root.closeClicked()
        }
        MvPrimaryButton {
            objectName: "savePanel"
            visible: root.panel.showSave
            title: root.panel.saving ? "Saving..." : "Save changes"
            tint: Pelto.blue
            enabled: root.panel.canSave
            restOpacity: enabled ? 1 : 0.6
            onClicked: root.panel.save()
        }
    }
}
