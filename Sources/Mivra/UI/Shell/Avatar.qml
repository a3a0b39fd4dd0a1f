import QtQuick
import Mivra.Shell

// A person's picture, or their initials on a grey disc while there is no picture.
Item {
    id: root

    property string pictureUrl: ""
    property string initials: "?"
    property real size: 32

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "#E5E7EB"
        visible: picture.status !== Image.Ready
        Text {
            anchors.centerIn: parent
            text: root.initials
            font.pixelSize: root.size * 0.4
            font.weight: Font.DemiBold
            color: Tokens.secondary
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        // Pictures come from the web only.
        source: /^https?:\/\//i.test(root.pictureUrl) ? root.pictureUrl : ""
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
}
