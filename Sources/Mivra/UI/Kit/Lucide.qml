pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit

// A monochrome icon of the Lucide set by name. Drawn as a template it takes `color`; otherwise the
// file's own colours. Without a file it shows a dashed square with a question mark.
Item {
    id: root

    property string name
    property real size: 16
    property bool template: true
    property color color: Pelto.text

    readonly property bool available: icon.available
    readonly property real fallbackSize: Math.max(root.size - 3, 8)

    implicitWidth: icon.available ? root.size : root.fallbackSize
    implicitHeight: implicitWidth

    SvgIcon {
        id: icon
        anchors.centerIn: parent
        width: root.size
        height: root.size
        visible: icon.available
        name: root.name
        tinted: root.template
        color: root.color
    }

    // The fallback exists only while the file is missing (lists show many icons).
    Repeater {
        model: icon.available ? 0 : 1
        delegate: Item {
            objectName: "iconFallback"
            anchors.centerIn: root
            width: root.fallbackSize
            height: root.fallbackSize

            SvgIcon {
                anchors.fill: parent
                name: "square-dashed"
                color: root.color
            }
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "?"
                color: root.color
                font.pixelSize: Math.max(root.fallbackSize * 0.6, 5)
                font.weight: Font.DemiBold
            }
        }
    }
}
