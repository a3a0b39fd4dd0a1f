pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Overlay

// One chip per kind of card: a click switches that kind off (struck through, dimmed) or on again
// for the current meeting type and seat.
FlowLayout {
    id: root

    required property OverlayAssistantHeader header

    spacing: 10
    rowSpacing: 6

    Repeater {
        model: root.header.legend
        delegate: PointerButtonStyle {
            id: chip
            required property string value
            required property string label
            required property bool selected
            required property string iconName
            required property string help

            objectName: "legendChip"
            // The capsule, not its corners, takes the click and the hover.
            clicksInShape: true
            focusRadius: height / 2
            leftPadding: 7
            rightPadding: 7
            topPadding: 3
            bottomPadding: 3
            onClicked: root.header.toggleKind(chip.value)
            background: Rectangle {
                radius: height / 2
                color: chip.selected ? OverlayTheme.chipActive : "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, chip.selected ? 0.28 : 0.12)
            }
            contentItem: Row {
                spacing: 4
                opacity: chip.selected ? 1 : 0.7
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.iconName
                    size: 11
                    color: chip.selected ? OverlayTheme.textPrimary : OverlayTheme.textMuted
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.label
                    color: chip.selected ? OverlayTheme.textPrimary : OverlayTheme.textMuted
                    font.pixelSize: 11
                    font.strikeout: !chip.selected
                }
            }
            MvToolTip {
                text: chip.help
                visible: chip.hovering
            }
        }
    }
}
