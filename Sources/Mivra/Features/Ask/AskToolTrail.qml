pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// The steps an answer took, folded: a button with their count opens the list ("How I got this").
Column {
    id: root

    required property int stepCount
    // The steps' done lines, joined.
    required property string trail
    property bool open: false

    spacing: 4

    PointerButtonStyle {
        objectName: "askTrailToggle"
        onClicked: root.open = !root.open
        contentItem: Row {
            spacing: 4
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 14
                color: MvPalette.gray400
                rotation: root.open ? 180 : 0
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.open ? "How I got this"
                                : root.stepCount + (root.stepCount === 1 ? " step" : " steps")
                font.pointSize: 12.5 * 0.75
                color: MvPalette.gray400
            }
        }
    }
    MvSpacedText {
        id: trailText
        objectName: "askTrail"
        visible: root.open
        x: 18
        width: root.width - 18
        wrapMode: Text.Wrap
        text: root.trail
        font.pointSize: 12.5 * 0.75
        lineSpacing: 3
        color: MvPalette.gray400
    }
}
