pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// A header chip that opens its menu: the title on a capsule (never cut short), the choices under
// it with a tick on the current one.
PointerButtonStyle {
    id: root

    required property string title
    required property OverlayChoiceList choices

    signal chosen(string value)

    // The capsule, not its corners, takes the click and the hover.
    clicksInShape: true
    focusRadius: height / 2
    leftPadding: 8
    rightPadding: 8
    topPadding: 3
    bottomPadding: 3
    background: Rectangle {
        radius: height / 2
        color: OverlayTheme.field
    }
    contentItem: MvText {
        text: root.title
        color: OverlayTheme.textSecondary
        font.pixelSize: 11
        font.weight: Font.Medium
        maximumLineCount: 1
    }
    onClicked: menuToggle.toggle()

    PopupToggle {
        id: menuToggle
        button: root
        shown: menu.visible
        onOpenRequested: menu.open()
        onCloseRequested: menu.close()
    }

    Basic.Popup {
        id: menu
        objectName: "chipMenuPopup"
        y: root.height + 4
        margins: 6
        padding: 0
        topPadding: 4
        bottomPadding: 4
        width: Math.max(150, items.implicitWidth)
        background: Rectangle {
            radius: 8
            color: OverlayTheme.menu
            border.color: OverlayTheme.hairline
        }
        Column {
            id: items
            Repeater {
                model: root.choices
                delegate: PointerButtonStyle {
                    id: option
                    required property string value
                    required property string label
                    required property bool selected

                    objectName: "menuOption"
                    width: menu.availableWidth
                    implicitWidth: optionRow.implicitWidth + 20
                    height: 26
                    onClicked: {
                        menu.close();
                        root.chosen(option.value);
                    }
                    background: Rectangle {
                        color: option.hovering ? OverlayTheme.field : "transparent"
                    }
                    Row {
                        id: optionRow
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Item {
                            width: 12
                            height: 12
                            anchors.verticalCenter: parent.verticalCenter
                            Lucide {
                                anchors.centerIn: parent
                                visible: option.selected
                                name: "check"
                                size: 12
                                color: OverlayTheme.textPrimary
                            }
                        }
                        MvText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: option.label
                            color: OverlayTheme.textPrimary
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }
}
