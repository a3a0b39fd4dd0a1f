import QtQuick

// A green dot that breathes between full and 40 % opacity, a second each way.
Rectangle {
    implicitWidth: 10
    implicitHeight: 10
    radius: 5
    color: "#22C55E"

    SequentialAnimation on opacity {
        loops: Animation.Infinite
        NumberAnimation {
            from: 1.0
            to: 0.4
            duration: 1000
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            from: 0.4
            to: 1.0
            duration: 1000
            easing.type: Easing.InOutQuad
        }
    }
}
