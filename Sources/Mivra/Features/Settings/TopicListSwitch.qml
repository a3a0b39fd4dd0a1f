pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit

// Which topics list shows: "My topics" or "Workspace topics", each a title over a 2-high bar,
// over a thin rule. It holds no choice of its own: `selection` follows the model.
Item {
    id: root

    property string selection
    signal selected(string value)

    width: listTabs.width
    height: listTabs.height

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: MvPalette.gray200
    }

    Row {
        id: listTabs
        spacing: 24

        Repeater {
            model: ListModel {
                ListElement {
                    value: "personal"
                    title: "My topics"
                }
                ListElement {
                    value: "team"
                    title: "Workspace topics"
                }
            }

            delegate: PointerButtonStyle {
                id: listTab

                required property string value
                required property string title
                readonly property bool chosen: root.selection === listTab.value

                objectName: "topicList-" + value
                focusRadius: 4
                bottomPadding: 8
                text: listTab.title
                Accessible.role: Accessible.PageTab
                Accessible.selected: listTab.chosen
                onClicked: root.selected(listTab.value)
                contentItem: MvText {
                    text: listTab.title
                    color: listTab.chosen ? MvPalette.gray900 : MvPalette.gray500
                    font.pointSize: 13.5 * 0.75
                    font.weight: listTab.chosen ? Font.DemiBold : Font.Medium
                }

                Rectangle {
                    objectName: "topicListBar"
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2
                    color: listTab.chosen ? MvPalette.blue600 : "transparent"
                }
            }
        }
    }
}
