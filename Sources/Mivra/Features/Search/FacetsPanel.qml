pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Search

// "Filter by": the meetings and sources among all the hits, each a filter to tick, and the
// offer to ask mivra about the search.
Column {
    id: root

    required property SearchOverlayModel search

    width: 260

    MvText {
        text: "Filter by"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: MvPalette.gray900
    }
    Item { width: 1; height: 20 }
    MvText {
        text: "Meetings"
        font.pixelSize: 14
        font.weight: Font.Medium
        color: MvPalette.gray700
    }
    Item { width: 1; height: 8 }
    MvText {
        visible: root.search.meetingFacets.length === 0
        text: "No meetings found in results"
        font.pixelSize: 14
        color: MvPalette.gray400
    }
    Column {
        width: root.width
        spacing: 4
        Repeater {
            model: root.search.meetingFacets
            delegate: FacetRow {
                required property searchFacet modelData
                objectName: "meetingFacet-" + modelData.key
                width: root.width
                title: modelData.title
                count: modelData.count
                selected: modelData.selected
                onClicked: root.search.toggleMeetingFilter(modelData.key)
            }
        }
    }
    Item { width: 1; height: 20 }
    MvText {
        text: "Source"
        font.pixelSize: 14
        font.weight: Font.Medium
        color: MvPalette.gray700
    }
    Item { width: 1; height: 8 }
    MvText {
        visible: root.search.kindFacets.length === 0
        text: "No sources found in results"
        font.pixelSize: 14
        color: MvPalette.gray400
    }
    Column {
        width: root.width
        spacing: 4
        Repeater {
            model: root.search.kindFacets
            delegate: FacetRow {
                required property searchFacet modelData
                objectName: "kindFacet-" + modelData.key
                width: root.width
                title: modelData.title
                count: modelData.count
                selected: modelData.selected
                onClicked: root.search.toggleKindFilter(modelData.key)
            }
        }
    }
    Item { width: 1; height: 24 }
    PointerButtonStyle {
        id: ask
        objectName: "facetsAsk"
        width: root.width
        topPadding: 8
        bottomPadding: 8
        // Only the capsule takes clicks.
        focusRadius: height / 2
        clicksInShape: true
        onClicked: root.search.askMivra(root.search.submitted)
        background: Rectangle {
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: MvPalette.blue200
        }
        contentItem: Item {
            // The label's own height: the capsule's padding is all that stands above and below.
            implicitHeight: children[0].implicitHeight
            Row {
                objectName: "facetsAskLabel"
                anchors.centerIn: parent
                spacing: 8
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "sparkles"
                    size: 16
                    color: MvPalette.blue700
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ask mivra about this"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: MvPalette.blue700
                }
            }
        }
    }
}
