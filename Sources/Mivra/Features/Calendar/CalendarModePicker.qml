pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Calendar

// The month / week / day segments.
Rectangle {
    id: root

    required property CalendarPageModel page

    implicitWidth: segments.implicitWidth + 6
    implicitHeight: segments.implicitHeight + 6
    radius: 8
    color: MvPalette.gray50
    border.width: 1
    border.color: MvPalette.gray200

    Row {
        id: segments
        x: 3
        y: 3
        spacing: 2

        Repeater {
            model: root.page.modeLabels
            delegate: PointerButtonStyle {
                id: segment
                required property string modelData
                required property int index
                readonly property bool chosen: root.page.mode === segment.index

                objectName: "mode" + segment.modelData
                leftPadding: 12
                rightPadding: 12
                topPadding: 7
                bottomPadding: 7
                contentItem: MvText {
                    text: segment.modelData
                    color: segment.chosen ? MvPalette.gray900 : MvPalette.gray500
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    font.letterSpacing: 0.8
                }
                background: Item {
                    SoftShadow {
                        objectName: "modeShadow"
                        visible: segment.chosen
                        anchors.fill: parent
                        radius: 6
                        blur: 4
                        offsetY: 1
                        strength: 0.06
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: segment.chosen ? "white" : "transparent"
                    }
                }
                onClicked: root.page.mode = segment.index
            }
        }
    }
}
