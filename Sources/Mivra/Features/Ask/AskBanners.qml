import QtQuick
import Mivra.Kit
import Mivra.Ask

// The two thin banners above the dock's header: the chat's meeting is being recorded, and the
// page shows another meeting than the chat's (with "Ask about it").
Column {
    id: root

    required property AskDockModel dock

    signal accepted()

    Rectangle {
        objectName: "askLiveBanner"
        visible: (root.dock.context.live || root.dock.pageLive) && root.dock.hasScope
        width: root.width
        // 6 above and below its line.
        height: visible ? liveRow.height + 12 : 0
        color: Qt.rgba(0.996, 0.949, 0.949, 0.7)
        MvFlexibleSpace { id: liveSpace; spacing: liveRow.spacing }
        Row {
            id: liveRow
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Rectangle {
                width: 8
                height: 8
                radius: 4
                color: "#EF4444"
                anchors.verticalCenter: parent.verticalCenter
            }
            // "Live" in medium weight, then the rest of the line (cut short when long), then a
            // flexible space to the end.
            Row {
                width: parent.width - 16 - liveSpace.end
                MvText {
                    id: liveWord
                    text: "Live"
                    font.pointSize: 12.5 * 0.75
                    font.weight: Font.Medium
                    color: "#7F1D1D"
                }
                MvText {
                    objectName: "askLiveText"
                    width: parent.width - liveWord.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: " \u00B7 " + root.dock.scopeTitle + " is being recorded"
                    font.pointSize: 12.5 * 0.75
                    color: "#7F1D1D"
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: "#FEE2E2"
        }
    }
    Rectangle {
        objectName: "askOfferBanner"
        visible: root.dock.hasOffer
        width: root.width
        height: visible ? Math.max(action.implicitHeight, offerLead.implicitHeight) + 16 : 0
        color: Qt.rgba(0.937, 0.965, 1, 0.7)
        // "You’re looking at ", the title in medium weight (cut short when long, its first line
        // only), ".", then a flexible space 8 from each before the button.
        MvFlexibleSpace { id: offerSpace; spacing: 8 }
        Row {
            x: 16
            width: parent.width - 32 - action.width - offerSpace.gap
            anchors.verticalCenter: parent.verticalCenter
            MvText {
                id: offerLead
                objectName: "askOfferLead"
                text: "You\u2019re looking at "
                font.pixelSize: 13
                color: MvPalette.blue900
            }
            MvText {
                objectName: "askOfferTitle"
                width: Math.min(implicitWidth,
                                parent.width - offerLead.implicitWidth - offerEnd.implicitWidth)
                elide: Text.ElideRight
                text: root.dock.offerTitle
                maximumLineCount: 1
                font.pixelSize: 13
                font.weight: Font.Medium
                color: MvPalette.blue900
            }
            MvText {
                id: offerEnd
                objectName: "askOfferEnd"
                text: "."
                font.pixelSize: 13
                color: MvPalette.blue900
            }
        }
        // Padded 8 and 4 around its words and arrow; all of it takes the click.
        PointerButtonStyle {
            id: action
            objectName: "askOfferAccept"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            contentItem: Row {
                spacing: 4
                MvText {
                    text: "Ask about it"
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: MvPalette.blue700
                }
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow-right"
                    size: 13
                    color: MvPalette.blue700
                }
            }
            onClicked: {
                root.dock.acceptOffer()
                root.accepted()
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: MvPalette.blue100
        }
    }
}
