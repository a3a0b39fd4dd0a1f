import QtQuick
import Mivra.Kit
import Mivra.AskViews

// One cited source as a capsule: another meeting's label then time, a moment's time then label,
// a web page's label with an arrow, or a plain label (which does nothing).
Rectangle {
    id: root

    required property askSourceChip chip

    signal clicked()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: hover.hovered && root.chip.clickable ? MvPalette.gray200 : MvPalette.gray100

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Text {
            visible: root.chip.look === AskChipLook.Moment && root.chip.clock !== ""
            text: root.chip.clock
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: MvPalette.blue700
        }
        Text {
            visible: root.chip.label !== ""
                     && (root.chip.look !== AskChipLook.Moment || root.chip.showLabel)
            text: root.chip.label
            textFormat: Text.PlainText
            width: Math.min(implicitWidth, 220)
            elide: Text.ElideRight
            font.pixelSize: 12
            color: root.chip.look === AskChipLook.Web ? MvPalette.blue700 : MvPalette.gray700
        }
        Text {
            visible: root.chip.look === AskChipLook.Other && root.chip.clock !== ""
            text: root.chip.clock
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: MvPalette.blue700
        }
        Text {
            visible: root.chip.look === AskChipLook.Web
            text: "\u2197"
            font.pixelSize: 12
            color: MvPalette.blue700
        }
    }
    HoverHandler {
        id: hover
        cursorShape: root.chip.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        enabled: root.chip.clickable
        onTapped: root.clicked()
    }
    MvToolTip {
        visible: hover.hovered
        text: root.chip.help
    }
}
