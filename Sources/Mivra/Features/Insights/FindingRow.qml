import QtQuick
import Mivra.Kit

// One pinned finding: its kind, its text, where it was said, "Add action item" for a reminder
// that is (or may be) actionable, and the dismiss button, side by side 10 apart along their tops.
// Both buttons rest, dimmed, while an action of this finding runs.
Item {
    id: root

    required property string findingId
    required property string kindLabel
    required property string text
    required property string sourceLine
    required property string action
    required property bool busy

    signal addActionItem(string findingId)
    signal dismiss(string findingId)

    objectName: "finding-" + root.findingId
    implicitHeight: Math.max(texts.implicitHeight, buttons.implicitHeight)

    Column {
        id: texts
        width: root.width - buttons.width - 10
        spacing: 2

        MvText {
            objectName: "findingKind"
            text: root.kindLabel
            color: MvPalette.blue700
            font.pixelSize: 11
            font.weight: Font.Medium
        }
        MvText {
            objectName: "findingText"
            width: parent.width
            text: root.text
            color: MvPalette.gray700
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        MvText {
            objectName: "findingSource"
            visible: root.sourceLine !== ""
            text: root.sourceLine
            color: MvPalette.gray500
            font.pixelSize: 11
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        spacing: 10

        MvSecondaryButton {
            objectName: "addActionItem"
            visible: root.action !== "none"
            enabled: !root.busy
            restOpacity: enabled ? 1 : 0.5
            title: "Add action item"
            leftPadding: 10
            rightPadding: 10
            topPadding: 4
            bottomPadding: 4
            onClicked: root.addActionItem(root.findingId)
        }

        PointerButtonStyle {
            objectName: "dismissFinding"
            enabled: !root.busy
            restOpacity: enabled ? 1 : 0.5
            implicitWidth: 22
            implicitHeight: 22
            onClicked: root.dismiss(root.findingId)

            contentItem: Item {
                Lucide {
                    anchors.centerIn: parent
                    name: "x"
                    size: 12
                    color: MvPalette.gray400
                }
            }
        }
    }
}
