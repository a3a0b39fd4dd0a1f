import QtQuick
import Mivra.Kit
import Mivra.Today

// The agenda's small pill button: filled blue when primary, white and outlined otherwise.
PointerButtonStyle {
    id: root

    property string title
    property string iconName
    property bool primary: false

    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    restOpacity: root.enabled ? 1 : 0.5
    // Only the pill takes clicks, not its square corners.
    focusRadius: 8
    clicksInShape: true

    background: Rectangle {
        radius: 8
        color: root.primary ? MvPalette.blue600 : TodayStyle.card
        border.width: root.primary ? 0 : 1
        border.color: TodayStyle.border
    }
    contentItem: Row {
        spacing: 6
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 13
            color: root.primary ? "white" : TodayStyle.text
        }
        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.primary ? "white" : TodayStyle.text
            font.pointSize: 12.5 * 0.75
            font.weight: Font.DemiBold
        }
    }
}
