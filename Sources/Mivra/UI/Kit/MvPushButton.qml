import QtQuick
import Mivra.Kit

// The desktop's standard push button, where a screen names one: a white face with a hairline
// outline and the small corner radius of the platform's own push buttons (the kit's other
// buttons are capsules), its title in the regular control size.
PointerButtonStyle {
    id: root
    focusRadius: MvControlSize.pushButtonRadius
    clicksInShape: true

    property string title

    leftPadding: MvControlSize.pushButtonPaddingX
    rightPadding: MvControlSize.pushButtonPaddingX
    topPadding: MvControlSize.pushButtonPaddingY
    bottomPadding: MvControlSize.pushButtonPaddingY

    // The title stays centred in a button a caller makes wider than it.
    implicitWidth: label.implicitWidth + root.leftPadding + root.rightPadding
    implicitHeight: label.implicitHeight + root.topPadding + root.bottomPadding

    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: root.title
        color: Pelto.text
        font.pixelSize: MvControlSize.regularButtonText
    }

    background: Rectangle {
        radius: MvControlSize.pushButtonRadius
        color: root.hovering ? Pelto.hover : "white"
        border.width: 1
        border.color: Pelto.border
    }
}
