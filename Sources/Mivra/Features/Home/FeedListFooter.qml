import QtQuick
import Mivra.Kit
import Mivra.Models
import Mivra.Home

// Below the feed's rows: "View More" while the service has further pages (and no search or date
// window narrows the feed), then the last failure in red.
Item {
    id: root

    readonly property FeedListView list: ListView.view as FeedListView
    readonly property MeetingsViewModel home: root.list ? root.list.home : null

    width: root.list ? root.list.width : 0
    height: column.height + 28

    Column {
        id: column
        x: root.list ? root.list.columnX : 0
        width: root.list ? root.list.columnWidth : 0
        // "View More" 34 below the last day, the failure 26 below whatever stands above it (the
        // header already ends 26 below an empty state).
        topPadding: viewMore.visible ? 34
                    : feedError.visible && root.home.contentState === ContentState.List ? 26 : 0
        spacing: 26

        PointerButtonStyle {
            id: viewMore
            objectName: "viewMore"
            visible: root.home !== null && root.home.showsViewMore
            onClicked: root.home.viewMore()
            contentItem: Row {
                spacing: 4
                MvText {
                    objectName: "viewMoreLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.home !== null && root.home.loading ? "Loading..." : "View More"
                    color: MvPalette.gray500
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-down"
                    size: 13
                    color: MvPalette.gray500
                }
            }
        }
        MvText {
            id: feedError
            objectName: "feedError"
            // Below the list, or below the empty state of a feed that shows none.
            visible: root.home !== null && root.home.errorText !== ""
                     && root.home.contentState !== ContentState.Loading
            width: parent.width
            wrapMode: Text.WordWrap
            text: root.home !== null ? root.home.errorText : ""
            color: Pelto.red
            font.pixelSize: 12
        }
    }
}
