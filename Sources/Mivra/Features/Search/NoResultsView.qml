pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Search

// A finished search without a visible hit: what to try instead, and the offer to ask mivra.
Column {
    id: root

    required property SearchOverlayModel search

    leftPadding: 8
    rightPadding: 8
    topPadding: 24
    bottomPadding: 24
    spacing: 12

    MvText {
        text: "No results"
        font.pixelSize: 26
        font.weight: Font.DemiBold
        color: MvPalette.gray900
    }
    MvSpacedText {
        width: Math.min(560, root.width - 16)
        wrapMode: Text.WordWrap
        lineSpacing: 5
        text: "mivra couldn\u2019t find any meetings related to your search. You may want to try\u2026"
        font.pixelSize: 15
        color: MvPalette.gray600
    }
    Column {
        leftPadding: 8
        spacing: 4
        Repeater {
            model: root.search.hasFilters
                   ? ["Using different keywords", "Checking for typos", "Adjusting your filters"]
                   : ["Using different keywords", "Checking for typos"]
            delegate: Row {
                id: bullet
                required property string modelData
                spacing: 8
                MvText {
                    text: "\u2022"
                    font.pixelSize: 15
                    color: MvPalette.gray600
                }
                MvText {
                    text: bullet.modelData
                    font.pixelSize: 15
                    color: MvPalette.gray600
                }
            }
        }
        Row {
            spacing: 8
            MvText {
                text: "\u2022"
                font.pixelSize: 15
                color: MvPalette.gray600
            }
            PointerButtonStyle {
                objectName: "noResultsAsk"
                onClicked: root.search.askMivra(root.search.submitted)
                contentItem: MvText {
                    width: Math.min(implicitWidth, root.width - 60)
                    elide: Text.ElideRight
                    text: "Asking mivra \u201C" + root.search.submitted + "\u201D"
                    font.pixelSize: 15
                    font.underline: true
                    color: MvPalette.blue700
                }
            }
        }
    }
}
