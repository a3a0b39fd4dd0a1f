import QtQuick
import Mivra.Kit

// A row of the speaker picker's menu: an icon, a name with an optional e-mail under it and an
// optional tag at the end; the whole row is the button.
PointerButtonStyle {
    id: root

    property string iconName: "user"
    property string title
    property string email
    property bool showEmail: false
    property string tag

    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6

    component RowContent: Item {
        id: content

        property string iconName
        property string title
        property string email
        property bool showEmail
        property string tag

        implicitHeight: Math.max(icon.height, names.implicitHeight)

        Lucide {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            name: content.iconName
            size: 15
            color: Pelto.text
        }
        MvFlexibleSpace { id: tagSpace; spacing: 8; minimum: 8 }
        Column {
            id: names
            anchors.verticalCenter: parent.verticalCenter
            x: icon.width + 8
            // 8 to a flexible space of at least 8, then 8 to the tag.
            width: tagText.visible ? tagSpace.room(content.width - x, tagText.implicitWidth)
                                   : content.width - x
            spacing: 1

            MvText {
                width: names.width
                text: content.title
                font.pixelSize: 13
                color: Pelto.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            MvText {
                width: names.width
                visible: content.showEmail
                text: content.email
                font.pointSize: 11.5 * 0.75
                color: MvPalette.gray400
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        MvText {
            id: tagText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: content.tag.length > 0
            text: content.tag
            font.pixelSize: 10
            font.weight: Font.Medium
            font.letterSpacing: 0.8
            color: MvPalette.blue600
        }
    }

    contentItem: RowContent {
        iconName: root.iconName
        title: root.title
        email: root.email
        showEmail: root.showEmail
        tag: root.tag
    }
}
