pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Search

// The results' sort control: the current order's label over a drop-down of the two orders, laid
// over the rows below it while open.
Item {
    id: root

    required property SearchOverlayModel search

    implicitWidth: trigger.implicitWidth
    implicitHeight: trigger.implicitHeight

    PointerButtonStyle {
        id: trigger
        objectName: "sortTrigger"
        onClicked: sortToggle.toggle()
        PopupToggle {
            id: sortToggle
            button: trigger
            shown: root.search.sortOpen
            onOpenRequested: root.search.sortOpen = true
            onCloseRequested: root.search.sortOpen = false
        }
        contentItem: Row {
            spacing: 6
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.search.sortLabel
                font.pixelSize: 15
                color: MvPalette.gray600
            }
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 16
                color: MvPalette.gray600
            }
        }
    }

    Item {
        id: dropDown
        objectName: "sortDropDown"
        visible: root.search.sortOpen
        y: 30
        width: 176
        height: options.implicitHeight + 8
        z: 10

        SoftShadow {
            anchors.fill: parent
            radius: 10
            blur: 12
            offsetY: 4
            strength: 0.1
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "white"
            border.width: 1
            border.color: MvPalette.gray200
        }
        // Clicks between the options stay in the menu.
        MouseArea {
            anchors.fill: parent
        }
        Column {
            id: options
            y: 4
            width: parent.width
            Repeater {
                model: root.search.sortLabels
                delegate: HoverRow {
                    id: option
                    required property string modelData
                    required property int index
                    objectName: "sortOption-" + index
                    width: options.width
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 8
                    onClicked: root.search.chooseSort(option.index)
                    Item {
                        width: option.availableWidth
                        height: Math.max(label.implicitHeight, 16)
                        MvText {
                            id: label
                            anchors.verticalCenter: parent.verticalCenter
                            text: option.modelData
                            font.pixelSize: 14
                            color: MvPalette.gray800
                        }
                        Lucide {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.search.sortIndex === option.index
                            name: "check"
                            size: 16
                            color: MvPalette.blue600
                        }
                    }
                }
            }
        }
    }
}
