import QtQuick
import Mivra.Kit

// A two-line row of the recording and version dropdowns: an avatar (or an icon tile), title and
// subtitle, an optional pinned-style badge and a check mark on the chosen entry.
PointerButtonStyle {
    id: root

    property string title
    property string subtitle
    property string pictureUrl
    // With initials the row shows the person's avatar; without, the icon tile.
    property bool hasAvatar: false
    property string initials
    property string fallbackIcon: "audio-lines"
    property bool isSelected: false
    property string badgeLabel

    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8

    implicitHeight: Math.max(28, texts.implicitHeight) + topPadding + bottomPadding

    // Laid out by hand rather than as the button's content item, whose parts could not be named.
    Item {
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        anchors.topMargin: root.topPadding
        anchors.bottomMargin: root.bottomPadding

        Item {
            id: leading
            width: 28
            height: 28
            anchors.verticalCenter: parent.verticalCenter

            CircleAvatar {
                objectName: "rowAvatar"
                anchors.fill: parent
                visible: root.hasAvatar
                size: 28
                pictureUrl: root.hasAvatar ? root.pictureUrl : ""
                initials: root.initials
            }
            Rectangle {
                objectName: "rowIconTile"
                anchors.fill: parent
                visible: !root.hasAvatar
                radius: 8
                color: Pelto.blueSoft

                Lucide {
                    anchors.centerIn: parent
                    name: root.fallbackIcon
                    size: 14
                    color: MvPalette.blue600
                }
            }
        }

        // After the texts a flexible space, 10 from each, before the pin and the check (or the
        // row's end when neither is shown).
        MvFlexibleSpace { id: textsSpace; spacing: 10 }
        Column {
            id: texts
            anchors.left: leading.right
            anchors.leftMargin: 10
            anchors.right: trailing.left
            anchors.rightMargin: trailing.width > 0 ? textsSpace.gap : textsSpace.end
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            MvText {
                objectName: "rowTitle"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.title
                color: root.isSelected || root.hovering ? MvPalette.blue900 : Pelto.text
                font.pointSize: 13 * 0.75
                font.weight: Font.Medium
            }
            MvText {
                objectName: "rowSubtitle"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.subtitle
                color: MvPalette.gray500
                font.pointSize: 11.5 * 0.75
            }
        }

        Row {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Rectangle {
                objectName: "rowBadge"
                visible: root.badgeLabel !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: badgeRow.implicitWidth + 16
                height: badgeRow.implicitHeight + 6
                radius: height / 2
                color: Pelto.blueSoft

                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4

                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "pin"
                        size: 11
                        color: MvPalette.blue700
                    }
                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.badgeLabel
                        color: MvPalette.blue700
                        font.pointSize: 11 * 0.75
                        font.weight: Font.DemiBold
                    }
                }
            }
            Lucide {
                objectName: "rowCheck"
                visible: root.isSelected
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 14
                color: MvPalette.blue600
            }
        }
    }

    background: Rectangle {
        radius: 8
        color: root.isSelected ? Qt.rgba(MvPalette.blue50.r, MvPalette.blue50.g, MvPalette.blue50.b, 0.7)
                               : (root.hovering ? MvPalette.gray50 : "transparent")
    }
}
