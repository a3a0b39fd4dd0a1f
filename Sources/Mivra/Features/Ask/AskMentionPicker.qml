pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.AskViews
import Mivra.Ask

// The "@" picker above the composer: meetings, then people, the highlighted row chosen with
// Return or Tab; "No meetings or people match" when nothing fits.
Rectangle {
    id: root

    // Floats over the dock beside the control that opened it.
    readonly property string overlaps: "the dock under it"

    required property AskComposerController composer

    width: 300
    height: column.height
    radius: 12
    color: "white"
    border.color: MvPalette.gray200

    SoftShadow {
        z: -1
        anchors.fill: parent
        radius: root.radius
        blur: 12
        offsetY: 4
        strength: 0.1
    }
    Column {
        id: column
        width: parent.width
        topPadding: 4
        bottomPadding: 4
        MvText {
            visible: root.composer.mentionOptions.length === 0
            width: parent.width
            padding: 12
            topPadding: 10
            bottomPadding: 10
            wrapMode: Text.Wrap
            text: "No meetings or people match \u201C" + root.composer.mentionQuery + "\u201D."
            font.pixelSize: 13
            color: MvPalette.gray400
        }
        Repeater {
            model: root.composer.mentionOptions
            delegate: Column {
                id: option
                required property askMentionOption modelData
                required property int index
                width: column.width
                MvText {
                    visible: option.modelData.heading !== ""
                    leftPadding: 12
                    topPadding: 8
                    bottomPadding: 2
                    text: option.modelData.heading.toUpperCase()
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: MvPalette.gray400
                }
                // The chip and, for a person, the address at the right; the highlighted row is
                // grey, and the pointer moves the highlight.
                PointerButtonStyle {
                    id: row
                    objectName: "askMentionRow" + option.index
                    width: parent.width
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 6
                    bottomPadding: 6
                    focusRadius: 0
                    // The chip is drawn, not text: this names the row.
                    text: option.modelData.title
                    onHoveredChanged: {
                        if (row.hovered)
                            root.composer.mentionIndex = option.index
                    }
                    onClicked: root.composer.pickMention(option.index)
                    background: Rectangle {
                        color: option.index === root.composer.mentionIndex ? MvPalette.gray100 : "transparent"
                    }
                    // Made here, not in the deferred `contentItem`, as its parts refer to each
                    // other.
                    readonly property Item face: Item {
                        implicitHeight: chip.height
                        MentionChipItem {
                            id: chip
                            anchors.verticalCenter: parent.verticalCenter
                            width: implicitWidth
                            height: implicitHeight
                            kind: option.modelData.kind
                            title: option.modelData.title
                            date: option.modelData.date
                        }
                        // A flexible space of at least 4, 8 from each, before the address.
                        MvFlexibleSpace { id: addressSpace; spacing: 8; minimum: 4 }
                        MvText {
                            visible: option.modelData.email !== ""
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, addressSpace.room(parent.width, chip.width))
                            elide: Text.ElideRight
                            text: option.modelData.email
                            font.pixelSize: 12
                            color: MvPalette.gray400
                        }
                    }
                    contentItem: row.face
                }
            }
        }
        // The hint under a divider, 4 below the last row.
        Item {
            objectName: "askMentionDivider"
            width: parent.width
            height: 5
            Rectangle { y: 4; width: parent.width; height: 1; color: MvPalette.gray100 }
        }
        MvText {
            leftPadding: 12
            topPadding: 6
            bottomPadding: 6
            text: "\u21B5 tag \u00B7 esc keep typing"
            font.pixelSize: 11
            color: MvPalette.gray400
        }
    }
}
