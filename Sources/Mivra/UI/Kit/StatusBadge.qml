import QtQuick

// A coloured capsule with a short text. `forReviewStatus(status)` gives the look of a meeting
// status (the service's wire string).
Rectangle {
    id: root

    property string text
    property color textColor: Pelto.text
    property color background: Pelto.hover

    function applyReviewStatus(status: string) {
        const look = KitLogic.statusBadge(status);
        root.text = look.text;
        root.textColor = look.color;
        root.background = look.background;
    }

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: root.background

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.textColor
        font.pixelSize: 11
        font.weight: Font.Medium
    }
}
