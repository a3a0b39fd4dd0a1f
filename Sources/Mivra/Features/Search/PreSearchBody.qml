pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Search

// Before a search: the actions for the typed text (ask, search), or the recent searches.
Column {
    id: root

    required property SearchOverlayModel search
    readonly property bool typing: root.search.trimmedQuery.length > 0

    spacing: 4

    SearchSectionLabel {
        visible: root.typing
        text: "Actions"
    }
    HoverRow {
        objectName: "askAction"
        visible: root.typing
        width: root.width
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        onClicked: root.search.askMivra(root.search.trimmedQuery)
        Row {
            spacing: 12
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                radius: 12
                color: MvPalette.blue50
                Lucide {
                    anchors.centerIn: parent
                    name: "sparkles"
                    size: 14
                    color: MvPalette.blue600
                }
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Ask mivra"
                font.pixelSize: 15
                color: MvPalette.blue700
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 200)
                elide: Text.ElideRight
                text: "\u201C" + root.search.trimmedQuery + "\u201D"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: MvPalette.gray900
            }
        }
    }
    HoverRow {
        id: searchAction
        objectName: "searchAction"
        visible: root.typing
        width: root.width
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        onClicked: root.search.runSearch()
        Item {
            width: searchAction.availableWidth
            height: 24
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    Lucide {
                        anchors.centerIn: parent
                        name: "search"
                        size: 16
                        color: MvPalette.gray500
                    }
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Search meetings for"
                    font.pixelSize: 15
                    color: MvPalette.gray600
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, searchAction.availableWidth - 280)
                    elide: Text.ElideRight
                    text: "\u201C" + root.search.trimmedQuery + "\u201D"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: MvPalette.gray900
                }
            }
            MvText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Enter"
                font.pixelSize: 12
                color: MvPalette.gray400
            }
        }
    }

    Item {
        visible: !root.typing
        width: root.width
        height: recentLabel.implicitHeight
        SearchSectionLabel {
            id: recentLabel
            text: "Recent"
        }
        PointerButtonStyle {
            objectName: "clearRecentButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.search.recent.length > 0
            rightPadding: 12
            onClicked: root.search.clearRecent()
            contentItem: MvText {
                text: "Clear all"
                font.pixelSize: 13
                color: MvPalette.gray400
            }
        }
    }
    MvText {
        objectName: "recentHint"
        visible: !root.typing && root.search.recent.length === 0
        padding: 12
        text: "Type to search your meetings, or ask mivra a question."
        font.pixelSize: 14
        color: MvPalette.gray400
    }
    Repeater {
        model: root.typing ? [] : root.search.recent
        delegate: HoverRow {
            id: recentRow
            required property string modelData
            required property int index
            objectName: "recentRow-" + index
            width: root.width
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            onClicked: {
                root.search.query = recentRow.modelData
                root.search.runSearchFor(recentRow.modelData)
            }
            Row {
                spacing: 12
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock-3"
                    size: 16
                    color: MvPalette.gray400
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, recentRow.availableWidth - 28)
                    elide: Text.ElideRight
                    text: recentRow.modelData
                    font.pixelSize: 15
                    color: MvPalette.gray800
                }
            }
        }
    }
}
