import QtQuick
import Mivra.Kit
import Mivra.Overlay

// A briefing section: a header (chevron, title, statistic) whose click folds or opens it, and the
// content under it while open.
Column {
    id: root

    required property string title
    property string stat
    required property bool expanded
    default property alias content: body.data
    // The space between the section's rows (the carryovers stand 9 apart, the others 8).
    property int rowSpacing: 8

    signal toggled()

    spacing: 8

    PointerButtonStyle {
        id: header
        objectName: "foldHeader"
        width: root.width
        // Its tallest piece, the title line, so the content stands 8 under the text.
        height: Math.max(chevron.height, titleText.implicitHeight, statText.implicitHeight)
        onClicked: root.toggled()
        Lucide {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            name: root.expanded ? "chevron-down" : "chevron-right"
            size: 11
            color: OverlayTheme.textMuted
        }
        // A flexible space, 6 from each, between the title and the statistic.
        MvFlexibleSpace { id: statSpace; spacing: 6 }
        MvText {
            id: titleText
            objectName: "foldTitle"
            anchors.left: chevron.right
            anchors.leftMargin: 6
            anchors.right: statText.left
            anchors.rightMargin: statText.visible ? statSpace.gap : statSpace.end
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: OverlayTheme.textPrimary
            font.pointSize: 12.5 * 0.75
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        MvText {
            id: statText
            objectName: "foldStat"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.stat !== ""
            text: root.stat
            color: OverlayTheme.textMuted
            font.pixelSize: 11
        }
    }
    Column {
        id: body
        objectName: "foldContent"
        visible: root.expanded
        width: root.width
        spacing: root.rowSpacing
    }
}
