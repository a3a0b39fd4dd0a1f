import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A suggestion card's done or dismiss button: laid out as its icon alone, so the icons stand the
// row's spacing apart and from the text; clicks and the hover still reach `reach` around it, so
// the small icon stays easy to hit.
PointerButtonStyle {
    id: button

    property string iconName
    property real iconSize: 11
    property color tint: OverlayTheme.textSecondary
    property string help
    property real reach: 4

    width: button.iconSize
    height: button.iconSize
    containmentMask: QtObject {
        function contains(point: point): bool {
            return point.x >= -button.reach && point.y >= -button.reach
                    && point.x <= button.width + button.reach
                    && point.y <= button.height + button.reach
        }
    }
    contentItem: Lucide {
        name: button.iconName
        size: button.iconSize
        color: button.tint
    }
    MvToolTip {
        text: button.help
        visible: button.hovering
    }
}
