import QtQuick
import Mivra.Kit
import Mivra.Today

// A section's upper-case heading, with a link on the right when it has one; the two share one
// text baseline.
Item {
    id: root

    property string title
    property string linkTitle

    signal linkClicked()

    implicitHeight: Math.max(label.implicitHeight, link.visible ? link.implicitHeight : 0)

    MvText {
        id: label
        objectName: "sectionTitle"
        x: 2
        // The link's text (a whole number of pixels high) is centred in its row; its baseline lies
        // its font's ascent below its top.
        y: link.visible ? link.y + link.contentItem.y
                          + (link.contentItem.height - Math.ceil(linkFont.height)) / 2 + linkFont.ascent
                          - label.baselineOffset
                        : (root.height - label.height) / 2
        text: root.title.toUpperCase()
        color: TodayStyle.muted
        font.pointSize: 11.5 * 0.75
        font.weight: Font.Bold
        font.letterSpacing: 0.7
    }
    FontMetrics {
        id: linkFont
        font.pointSize: 12.5 * 0.75
        font.weight: Font.DemiBold
    }
    PointerButtonStyle {
        id: link
        objectName: "sectionLink"
        visible: root.linkTitle !== ""
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        onClicked: root.linkClicked()
        contentItem: Row {
            spacing: 4
            MvText {
                objectName: "sectionLinkText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.linkTitle
                color: Pelto.blue
                font: linkFont.font
            }
            Lucide {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow-up-right"
                size: 11
                color: Pelto.blue
            }
        }
    }
}
