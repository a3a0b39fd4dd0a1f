pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.MeetingPickers

// The toolbar's version button and its dropdown: every summary version, newest first, the one on
// show checked and the pinned one badged; a footer pins the version on show when it is not the
// pinned one. Shown only with two versions or more once the meeting's contents are final.
Item {
    id: root

    property MeetingDetailModel detail
    property Item overlayParent
    // The label's widest (negative: as wide as it is; 0: the icons only).
    property real labelMaximumWidth: -1
    readonly property ToolbarDropdownButton toolbarButton: button
    readonly property VersionPickerModel picker: versionPicker

    signal opened()

    // Closes the dropdown (the page closes the others when one opens).
    function close() {
        root.picker.close();
    }

    visible: versionPicker.available
    implicitWidth: visible ? button.implicitWidth : 0
    implicitHeight: button.implicitHeight
    z: versionPicker.open ? 100 : 0

    VersionPickerModel {
        id: versionPicker
        detail: root.detail
        onOpenChanged: if (open) root.opened()
    }

    ToolbarDropdownButton {
        id: button
        labelMaximumWidth: root.labelMaximumWidth
        objectName: "versionButton"
        iconName: "history"
        label: versionPicker.buttonLabel
        showDot: versionPicker.unpinned
        toolTip: "Summary versions"
        onClicked: versionPicker.toggle()
    }

    DropdownLayer {
        id: layer
        objectName: "versionDropdown"
        picker: versionPicker
        button: button
        page: root.overlayParent ? root.overlayParent : root.Window.contentItem
        shown: versionPicker.open && versionPicker.available
        stacking: 1002

        WebDropdownCard {
            width: versionPicker.cardWidth
            height: content.implicitHeight

            Column {
                id: content
                width: parent.width

                DropdownCardHeader {
                    id: header
                    width: parent.width
                    title: "Summary versions"
                    help: "Created when this meeting is reprocessed."
                }
                PickerRowList {
                    id: rowList
                    objectName: "versionList"
                    x: 6
                    width: parent.width - 12
                    // The card ends 8 above the page's foot; a list of many rows scrolls.
                    maximumHeight: Math.max(120, layer.height - layer.origin.y - header.height - 8 - (footer.visible ? footer.height : 0))
                    rowPrefix: "versionRow-"
                    model: versionPicker.rows
                    onChosen: id => versionPicker.choose(id)
                }
                Column {
                    id: footer
                    objectName: "pinFooter"
                    visible: versionPicker.unpinned
                    width: parent.width

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: MvPalette.gray200
                    }
                    Item {
                        width: parent.width
                        height: pinButton.height + 18

                        // Rounded at the bottom, where the card's corners are.
                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: Qt.rgba(MvPalette.amber50.r, MvPalette.amber50.g,
                                           MvPalette.amber50.b, 0.6)
                        }
                        Rectangle {
                            width: parent.width
                            height: 6
                            color: Qt.rgba(MvPalette.amber50.r, MvPalette.amber50.g,
                                           MvPalette.amber50.b, 0.6)
                        }
                        // 8 to a flexible space of at least 12, then 8 to the pin button.
                        MvFlexibleSpace { id: pinSpace; spacing: 8; minimum: 12 }
                        MvText {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, pinSpace.room(parent.width - 24, pinButton.width))
                            elide: Text.ElideRight
                            text: "This version isn't pinned"
                            color: MvPalette.amber700
                            font.pointSize: 11.5 * 0.75
                        }
                        PointerButtonStyle {
                            id: pinButton
                            objectName: "pinButton"
                            // The capsule, not its corners, takes the click and the hover.
                            clicksInShape: true
                            focusRadius: height / 2
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 5
                            bottomPadding: 5
                            enabled: !versionPicker.pinning
                            restOpacity: enabled ? 1 : 0.5
                            onClicked: versionPicker.pin()

                            contentItem: Row {
                                spacing: 5

                                Lucide {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "pin"
                                    size: 11
                                    color: "white"
                                }
                                MvText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Pin this version"
                                    color: "white"
                                    font.pointSize: 11.5 * 0.75
                                    font.weight: Font.DemiBold
                                }
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: Pelto.blue
                            }

                            MvToolTip {
                                text: "Make this the version everyone sees"
                                visible: pinButton.hovered
                            }
                        }
                    }
                }
            }
        }
    }
}
