import QtQuick
import Mivra.Kit
import Mivra.Search

// One hit: the meeting's letter tile, its title with the privacy badge and the kind line, and
// the snippet with the matched words highlighted (escaped text; only the highlight is markup).
HoverRow {
    id: root

    required property SearchOverlayModel search
    required property string matchId
    required property string title
    required property string avatarLetter
    required property string kindLine
    required property string snippetHtml
    required property string accessLevel

    objectName: "resultRow-" + root.matchId
    // Named by its title: the snippet is markup.
    text: root.title
    leftPadding: 8
    rightPadding: 8
    topPadding: 12
    bottomPadding: 12
    onClicked: root.search.openMatch(root.matchId)
    onHoveringChanged: root.search.setRowHovered(root.matchId, root.hovering)

    Item {
        width: root.availableWidth
        height: Math.max(tile.height, texts.implicitHeight)

        Rectangle {
            id: tile
            width: 36
            height: 36
            radius: 8
            color: MvPalette.gray800
            MvText {
                anchors.centerIn: parent
                text: root.avatarLetter
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "white"
            }
        }
        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            // The flexible space at the row's end keeps the row's spacing from the edge.
            anchors.rightMargin: 12
            spacing: 4

            Row {
                id: titleLine
                spacing: 8
                MvText {
                    id: titleText
                    anchors.verticalCenter: parent.verticalCenter
                    // A hidden badge takes no room and no spacing in the line.
                    width: Math.min(implicitWidth, texts.width - kind.implicitWidth - 8
                                    - (badge.visible ? badge.width + 8 : 0))
                    elide: Text.ElideRight
                    text: root.title
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: root.search.hoveredRow === root.matchId ? MvPalette.blue700
                                                                   : MvPalette.gray900
                }
                MeetingPrivacyBadge {
                    id: badge
                    anchors.verticalCenter: parent.verticalCenter
                    accessLevel: root.accessLevel
                }
                MvText {
                    id: kind
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.kindLine
                    font.pixelSize: 12
                    color: MvPalette.gray400
                }
            }
            // Rich text over escaped input: the service's text cannot add markup. Rich text
            // takes no line limit or elision, so two lines' height is shown and the rest clipped;
            // the highlight stays as laid out.
            MvSpacedText {
                id: snippet
                objectName: "snippet"
                width: texts.width
                height: Math.min(implicitHeight, 2 * snippet.lineStep - snippet.lineSpacing)
                clip: true
                textFormat: Text.RichText
                wrapMode: Text.WordWrap
                lineSpacing: 4
                html: root.snippetHtml
                font.pixelSize: 14
                color: MvPalette.gray600
            }
        }
    }
}
