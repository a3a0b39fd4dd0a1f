import QtQuick
import Mivra.Kit

// One choice of the auto-join block: title, subtitle and a radio mark; the whole row is the
// button, dimmed while it cannot be chosen.
PointerButtonStyle {
    id: root

    property string title
    property string subtitle
    property bool isSelected: false
    property bool isDisabled: false
    // The rounded box the row stands in, its column at the box's top (the row's y is its place in
    // the box): the fill takes the box's inner shape (1 inside its outline), so a first or last
    // row keeps the rounded corners and no row paints over the outline. Qt Quick clips to
    // rectangles only, so the shape is drawn at the box's size and clipped to the row.
    property Rectangle box: null

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(texts.height, 20) + 30
    enabled: !root.isDisabled
    restOpacity: root.isDisabled ? 0.55 : 1
    focusRadius: 0

    background: Item {
        clip: root.box !== null

        Rectangle {
            x: root.box ? 1 : 0
            y: root.box ? 1 - root.y : 0
            width: root.box ? root.box.width - 2 : parent.width
            height: root.box ? root.box.height - 2 : parent.height
            radius: root.box ? Math.max(0, root.box.radius - 1) : 0
            color: root.isSelected ? Qt.rgba(MvPalette.blue50.r, MvPalette.blue50.g,
                                             MvPalette.blue50.b, 0.7)
                                   : (root.hovering && !root.isDisabled ? MvPalette.gray50 : "white")
        }
    }

    // 14 to a flexible space of at least 12, then 14 to the radio mark (20, 18 in from the right
    // edge).
    MvFlexibleSpace { id: markSpace; spacing: 14; minimum: 12 }
    Column {
        id: texts
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: markSpace.room(root.width - 36, 20)
        spacing: 3

        MvText {
            width: parent.width
            text: root.title
            color: MvPalette.gray900
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        MvText {
            width: parent.width
            text: root.subtitle
            color: MvPalette.gray400
            font.pointSize: 12.5 * 0.75
            wrapMode: Text.Wrap
        }
    }

    Rectangle {
        objectName: "radioMark"
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 10
        color: root.isSelected ? MvPalette.blue600 : "transparent"
        border.width: root.isSelected ? 0 : 1.5
        border.color: MvPalette.gray300

        Lucide {
            anchors.centerIn: parent
            visible: root.isSelected
            name: "check"
            size: 11
            color: "white"
        }
    }
}
