import QtQuick

// The shade a dialog or sheet lays over the window below it. It takes the clicks (`clicked`), the
// wheel and the hover there: nothing under it stays hovered, so a tooltip open on a control below
// goes, and no hover colour or pointing hand shows through the shade.
Rectangle {
    id: root

    signal clicked()

    color: Qt.rgba(0, 0, 0, 0.25)

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
        onWheel: wheel => wheel.accepted = true
    }
}
