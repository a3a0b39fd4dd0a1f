pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Models
import Mivra.Search

// After a search: the sort control and the count over the progress line, the error, the
// no-results view or the hits; the facets beside them.
Item {
    id: root

    required property SearchOverlayModel search
    // What scrolls the body: the hits are made as it nears them.
    required property Flickable flickable

    implicitHeight: Math.max(resultsSide.implicitHeight, facets.implicitHeight)

    Column {
        id: resultsSide
        anchors.left: parent.left
        anchors.right: facets.left
        anchors.rightMargin: 24

        Item {
            // Above the rows, so the open sort menu lies over them.
            z: 2
            width: resultsSide.width
            height: sort.implicitHeight + 12
            SortMenu {
                id: sort
                x: 8
                search: root.search
            }
            MvText {
                objectName: "resultCount"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: sort.verticalCenter
                text: root.search.countText
                font.pixelSize: 15
                color: MvPalette.gray500
            }
        }

        Row {
            objectName: "searchingRow"
            visible: root.search.resultsState === ContentState.Loading
            leftPadding: 8
            topPadding: 24
            bottomPadding: 24
            spacing: 8
            MvSpinner {
                size: MvControlSize.smallSpinner
                anchors.verticalCenter: parent.verticalCenter
            }
            MvText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Searching your meetings\u2026"
                font.pixelSize: 14
                color: MvPalette.gray400
            }
        }
        MvText {
            objectName: "searchError"
            visible: root.search.resultsState === ContentState.Error
            width: resultsSide.width
            wrapMode: Text.WordWrap
            leftPadding: 8
            rightPadding: 8
            topPadding: 24
            bottomPadding: 24
            text: root.search.searchError
            font.pixelSize: 14
            color: Pelto.red
        }
        NoResultsView {
            width: resultsSide.width
            visible: root.search.resultsState === ContentState.Empty
            search: root.search
        }
        Column {
            id: resultList
            objectName: "resultList"
            visible: root.search.resultsState === ContentState.List
            width: resultsSide.width
            spacing: 4
            Repeater {
                model: root.search.results
                delegate: ResultRow {
                    width: resultsSide.width
                    search: root.search
                }
            }
        }
    }

    BuildAhead {
        flickable: root.flickable
        target: resultList
        more: root.search.results.count < root.search.results.total
        onReached: root.search.results.showMore()
    }

    FacetsPanel {
        id: facets
        anchors.right: parent.right
        search: root.search
    }
}
