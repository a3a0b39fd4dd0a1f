import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A chip of the pill: a text tab or an icon, on a faint rounded fill while highlighted.
PointerButtonStyle {
    id: chip

    property string title
    property string iconName
    property bool highlighted: false
    property string tipText
    property OverlayToolTip tips

    leftPadding: 9
    rightPadding: 9
    topPadding: 5
    bottomPadding: 5
    onHoveredChanged: {
        if (!chip.tips || chip.tipText.length === 0)
            return
        if (chip.hovered)
            chip.tips.point(chip, chip.tipText)
        else
            chip.tips.leave(chip)
    }

    TextMetrics {
        id: titleSize
        text: chip.title
        font.pixelSize: 12
        font.weight: chip.highlighted ? Font.DemiBold : Font.Medium
    }

    // The label at its natural size: the icon's square, or the title in its current weight.
    contentItem: Item {
        implicitWidth: chip.iconName !== "" ? 14 : Math.ceil(titleSize.advanceWidth)
        implicitHeight: chip.iconName !== "" ? 14 : Math.ceil(titleSize.height)

        Lucide {
            anchors.centerIn: parent
            visible: chip.iconName !== ""
            name: chip.iconName
            size: 14
            color: chip.highlighted ? OverlayTheme.textPrimary : OverlayTheme.textSecondary
        }
        MvText {
            anchors.centerIn: parent
            visible: chip.iconName.length === 0
            text: chip.title
            color: chip.highlighted ? OverlayTheme.textPrimary : OverlayTheme.textSecondary
            font.pixelSize: 12
            font.weight: chip.highlighted ? Font.DemiBold : Font.Medium
        }
    }
    background: Rectangle {
        radius: 7
        color: chip.highlighted ? OverlayTheme.chipActive : "transparent"
    }
}
