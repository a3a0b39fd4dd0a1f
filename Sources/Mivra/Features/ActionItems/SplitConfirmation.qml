pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.ActionItems

// Asks before the selected evidence moves into a new action: what stays, what the new action
// starts with, and Cancel or Create.
Rectangle {
    id: root

    required property ActionItemEvidenceModel evidence

    objectName: "splitConfirmation"
    height: column.implicitHeight + 48
    radius: 14
    color: "white"

    // Clicks on the sheet stay on it.
    MouseArea {
        anchors.fill: parent
    }

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        MvText {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Split evidence into a new action?")
            color: Pelto.text
            font.pointSize: 18 * 0.75
            font.weight: Font.DemiBold
        }
        MvText {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("The original action keeps its wording and status. The new action starts open and can be completed independently.")
            color: MvPalette.gray500
            font.pointSize: 13 * 0.75
        }
        Rectangle {
            width: parent.width
            height: original.implicitHeight + 24
            radius: 10
            color: MvPalette.gray50
            Column {
                id: original
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 5
                MvText {
                    text: qsTr("ORIGINAL ACTION")
                    color: MvPalette.gray400
                    font.pointSize: 10 * 0.75
                    font.weight: Font.DemiBold
                }
                MvText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.evidence.itemText
                    color: Pelto.text
                    font.pointSize: 13.5 * 0.75
                }
                MvText {
                    objectName: "remainingCount"
                    text: root.evidence.remainingCount + qsTr(" evidence items remain")
                    color: MvPalette.gray500
                    font.pointSize: 11.5 * 0.75
                }
            }
        }
        Rectangle {
            width: parent.width
            height: proposed.implicitHeight + 24
            radius: 10
            color: MvPalette.blue50
            Column {
                id: proposed
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                MvText {
                    text: qsTr("NEW ACTION WILL START WITH")
                    color: Pelto.blue
                    font.pointSize: 10 * 0.75
                    font.weight: Font.DemiBold
                }
                MvText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.evidence.proposedText
                    color: Pelto.text
                    font.pointSize: 13.5 * 0.75
                    font.weight: Font.Medium
                }
                Repeater {
                    model: root.evidence.selectedLines
                    delegate: MvText {
                        required property string modelData
                        text: modelData
                        color: MvPalette.gray500
                        font.pointSize: 11.5 * 0.75
                    }
                }
            }
        }
        MvText {
            visible: root.evidence.disabledReason !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: root.evidence.disabledReason
            color: MvPalette.red700
            font.pointSize: 12 * 0.75
        }
        MvText {
            objectName: "splitError"
            visible: root.evidence.error !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: root.evidence.error
            color: MvPalette.red700
            font.pointSize: 12 * 0.75
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            MvSecondaryButton {
                objectName: "splitCancel"
                title: qsTr("Cancel")
                enabled: !root.evidence.submitting
                onClicked: root.evidence.showingConfirmation = false
            }
            MvPrimaryButton {
                objectName: "splitCreate"
                title: root.evidence.submitting ? qsTr("Splitting...") : qsTr("Create new action")
                enabled: root.evidence.disabledReason.length === 0 && !root.evidence.submitting
                restOpacity: enabled ? 1 : 0.6
                onClicked: root.evidence.submit()
            }
        }
    }
}
