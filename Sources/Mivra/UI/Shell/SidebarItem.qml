import QtQuick

// One row of the sidebar: an icon-less label that highlights on hover and when selected.
Rectangle {
    id: root

    required property string title
    property bool selected: false
    signal clicked()

    implicitWidth: 200
    implicitHeight: 32
    radius: 6
    color: selected ? "#e5e7eb" : (hover.hovered ? "#f3f4f6" : "transparent")

    Text {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 10
        text: root.title
        font.pixelSize: 13
        font.weight: root.selected ? Font.DemiBold : Font.Normal
        color: "#111827"
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: root.clicked() }
}
