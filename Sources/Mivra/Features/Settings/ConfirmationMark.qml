import QtQuick
import Mivra.Kit

// The green check with its text ("Saved", "Email sent").
Row {
    id: root

    property string text

    spacing: 5

    Lucide {
        anchors.verticalCenter: parent.verticalCenter
        name: "circle-check"
        size: 14
        color: Pelto.green
    }

    MvText {
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        color: Pelto.secondary
        font.pointSize: 12.5 * 0.75
    }
}
