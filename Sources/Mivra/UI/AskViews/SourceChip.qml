import QtQuick
import Mivra.Kit
import Mivra.AskViews

// One cited source as a capsule: another meeting's label then time, a moment's time then label,
// a web page's label with an arrow, or a plain label (which does nothing, but still shows its
// tip). The capsule, not its corners, takes the pointer.
PointerButtonStyle {
    id: root

    required property askSourceChip chip
    // The widest the chip may grow: past it the label is cut short.
    property real maxWidth: 100000
    readonly property color color: root.hovering && root.chip.clickable ? MvPalette.gray200
                                                                       : MvPalette.gray100

    enabled: root.chip.clickable
    clicksInShape: true
    focusRadius: root.height / 2
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4

    background: Rectangle {
        radius: height / 2
        color: root.color
    }
    // Made here, not in the deferred `contentItem`, as its parts are named.
    readonly property Item face: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Text {
                id: leadingClock
                visible: root.chip.look === AskChipLook.Moment && root.chip.clock !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: root.chip.clock
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: MvPalette.blue700
            }
            Text {
                id: label
                visible: root.chip.label !== ""
                         && (root.chip.look !== AskChipLook.Moment || root.chip.showLabel)
                anchors.verticalCenter: parent.verticalCenter
                text: root.chip.label
                textFormat: Text.PlainText
                // Cut only where the chip has no more room.
                width: Math.max(0, Math.min(implicitWidth, root.maxWidth - root.leftPadding
                                            - root.rightPadding - label.others))
                readonly property real others: (leadingClock.visible ? leadingClock.implicitWidth + 4 : 0)
                                               + (trailingClock.visible ? trailingClock.implicitWidth + 4 : 0)
                                               + (arrow.visible ? arrow.implicitWidth + 4 : 0)
                elide: Text.ElideRight
                font.pixelSize: 12
                color: root.chip.look === AskChipLook.Web ? MvPalette.blue700 : MvPalette.gray700
            }
            Text {
                id: trailingClock
                visible: root.chip.look === AskChipLook.Other && root.chip.clock !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: root.chip.clock
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: MvPalette.blue700
            }
            Text {
                id: arrow
                visible: root.chip.look === AskChipLook.Web
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2197"
                font.pixelSize: 12
                color: MvPalette.blue700
            }
        }
    }
    contentItem: root.face
    // Named by the words it shows (read from the face itself, not while it is being placed).
    Accessible.name: root.faceWords(root.face)
    MvToolTip {
        visible: root.hovering
        text: root.chip.help
    }
}
