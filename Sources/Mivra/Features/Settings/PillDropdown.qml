pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit

// A capsule that opens a menu of options; choosing one reports its value, also
// when it is the one shown. The caller passes the label of its current value.
PointerButtonStyle {
    id: root

    property string label
    property list<choice> options

    signal optionSelected(string value)

    // Only the capsule takes clicks, not its box's corners.
    clicksInShape: true
    focusRadius: height / 2
    leftPadding: 13
    rightPadding: 13
    topPadding: 7
    bottomPadding: 7

    onClicked: menuToggle.toggle()

    PopupToggle {
        id: menuToggle
        button: root
        shown: menu.visible
        onOpenRequested: menu.open()
        onCloseRequested: menu.close()
    }

    contentItem: Row {
        spacing: 7

        MvText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: Pelto.text
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 11
            color: Pelto.secondary
        }
    }

    background: Rectangle {
        radius: height / 2
        color: "white"
        border.width: 1
        border.color: Pelto.border
    }

    Popup {
        id: menu
        objectName: "pillMenu"
        y: root.height + 4
        padding: 4
        background: Rectangle {
            radius: 8
            color: "white"
            border.color: Pelto.border
        }

        Column {
            Repeater {
                model: root.options

                delegate: PointerButtonStyle {
                    id: entry

                    required property choice modelData

                    objectName: "option-" + modelData.value
                    width: Math.max(160, implicitWidth)
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 6
                    bottomPadding: 6
                    onClicked: {
                        menu.close();
                        root.optionSelected(entry.modelData.value);
                    }
                    background: Rectangle {
                        radius: 6
                        color: entry.hovering ? Pelto.hover : "transparent"
                    }
                    contentItem: MvText {
                        text: entry.modelData.label
                        color: Pelto.text
                        font.pixelSize: 13
                    }
                }
            }
        }
    }
}
