import QtQuick
import Mivra.Kit
import Mivra.Uploads

// One waiting recording: its badge, title, state chip and details, a progress bar while it
// uploads or a hint otherwise, and its actions (upload when the account may, always delete;
// none while it uploads).
Rectangle {
    id: root

    required property string reviewUriId
    required property int statusKind
    required property string chipText
    required property string title
    required property string subtitle
    required property string hint
    required property bool hintWarning
    required property bool canUpload
    required property bool retrying
    required property bool retryDisabled
    required property bool finalizing
    required property real barValue

    signal uploadClicked()
    signal deleteClicked()

    readonly property bool hovering: cardHover.hovered
    readonly property bool blueChip: statusKind === UploadState.Finishing
                                     || statusKind === UploadState.InProgress
                                     || statusKind === UploadState.InQueue
    readonly property color chipInk: blueChip ? Pelto.blue
                                      : statusKind === UploadState.Blocked ? MvPalette.gray600
                                      : statusKind === UploadState.Interrupted ? MvPalette.amber700
                                      : statusKind === UploadState.UploadFailed ? MvPalette.red700
                                      : Pelto.secondary
    readonly property color chipFill: blueChip ? Pelto.blueSoft
                                      : statusKind === UploadState.Blocked ? MvPalette.gray100
                                      : statusKind === UploadState.Interrupted ? MvPalette.amber50
                                      : statusKind === UploadState.UploadFailed ? MvPalette.red50
                                      : Pelto.hover
    readonly property bool warningBadge: statusKind === UploadState.Interrupted
                                         || statusKind === UploadState.UploadFailed
    readonly property color badgeFill: warningBadge ? MvPalette.amber50
                                       : statusKind === UploadState.Blocked ? MvPalette.gray100
                                                                             : Pelto.blueSoft
    readonly property string badgeIcon: statusKind === UploadState.InProgress ? "upload"
                                        : warningBadge ? "triangle-alert" : "file-audio"
    readonly property color badgeIconColor: warningBadge ? Pelto.amber
                                            : statusKind === UploadState.Blocked ? Pelto.muted
                                                                                  : Pelto.blue

    objectName: "uploadRow-" + reviewUriId
    implicitHeight: column.implicitHeight + 32
    height: implicitHeight
    radius: 14
    color: hovering || retrying ? Pelto.chrome : "white"
    border.width: 1
    border.color: retrying ? Qt.rgba(Pelto.blue.r, Pelto.blue.g, Pelto.blue.b, 0.28) : Pelto.border

    HoverHandler {
        id: cardHover
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(42, texts.implicitHeight, actions.implicitHeight)

            Rectangle {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
                width: 42
                height: 42
                radius: 21
                color: root.badgeFill
                Lucide {
                    anchors.centerIn: parent
                    visible: root.statusKind !== UploadState.Finishing
                    name: root.badgeIcon
                    size: 17
                    color: root.badgeIconColor
                }
                MvSpinner {
                    size: MvControlSize.smallSpinner
                    anchors.centerIn: parent
                    visible: root.statusKind === UploadState.Finishing
                    running: visible
                    color: Pelto.blue
                }
            }

            // At least 12 of free space before the actions, each 14 away from it; without actions
            // (while uploading) the space alone.
            MvFlexibleSpace { id: actionsSpace; spacing: 14; minimum: 12 }
            Column {
                id: texts
                anchors.left: badge.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: actions.visible ? actions.width + actionsSpace.gap : actionsSpace.end
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5

                // The title and the chip stand on the title's first baseline.
                Item {
                    id: titleLine
                    readonly property real textBaseline: Math.max(titleText.baselineOffset,
                                                                  chip.baselineOffset)
                    width: parent.width
                    height: Math.max(titleText.y + titleText.height, chip.y + chip.height)
                    MvText {
                        id: titleText
                        objectName: "rowTitle"
                        y: titleLine.textBaseline - baselineOffset
                        width: Math.min(implicitWidth, parent.width - chip.width - 8)
                        text: root.title
                        font.pointSize: 14.5 * 0.75
                        font.weight: Font.DemiBold
                        color: Pelto.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Rectangle {
                        id: chip
                        objectName: "rowChip"
                        x: titleText.width + 8
                        y: titleLine.textBaseline - baselineOffset
                        baselineOffset: chipLabel.y + chipLabel.baselineOffset
                        width: chipLabel.implicitWidth + 16
                        height: chipLabel.implicitHeight + 6
                        radius: height / 2
                        color: root.chipFill
                        MvText {
                            id: chipLabel
                            anchors.centerIn: parent
                            text: root.chipText
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: root.chipInk
                        }
                    }
                }
                MvText {
                    objectName: "rowSubtitle"
                    width: parent.width
                    text: root.subtitle
                    font.pixelSize: 12
                    color: Pelto.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                visible: !root.retrying

                MvPrimaryButton {
                    objectName: "uploadButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.canUpload
                    title: "Upload"
                    iconName: "upload"
                    tint: Pelto.blue
                    enabled: !root.retryDisabled
                    restOpacity: enabled ? 1 : 0.45
                    onClicked: root.uploadClicked()
                }
                PointerButtonStyle {
                    id: trash
                    objectName: "deleteButton"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    // Only the circle takes the pointer, and the focus ring follows it.
                    clicksInShape: true
                    focusRadius: 16
                    background: Rectangle {
                        radius: 16
                        color: trash.hovering ? Pelto.redSoft
                               : root.hovering ? Pelto.hover : "transparent"
                    }
                    contentItem: Item {
                        Lucide {
                            anchors.centerIn: parent
                            name: "trash-2"
                            size: 14
                            color: trash.hovering ? Pelto.red : Pelto.secondary
                        }
                    }
                    onClicked: root.deleteClicked()
                    Accessible.name: "Delete this recording from this computer"
                    MvToolTip {
                        visible: trash.hovering
                        text: "Delete this recording from this computer"
                    }
                }
            }
        }

        Column {
            objectName: "rowProgress"
            visible: root.retrying
            width: parent.width
            spacing: 6
            Rectangle {
                width: parent.width
                height: 4
                radius: 2
                color: Pelto.hover
                Rectangle {
                    width: parent.width * Math.min(1, root.barValue)
                    height: parent.height
                    radius: 2
                    color: Pelto.blue
                }
            }
            MvText {
                text: root.chipText
                font.pointSize: 11.5 * 0.75
                font.weight: Font.Medium
                color: Pelto.secondary
            }
        }

        MvText {
            objectName: "rowHint"
            visible: !root.retrying && root.hint !== ""
            width: parent.width
            text: root.hint
            font.pixelSize: 12
            color: root.hintWarning ? Pelto.amber : Pelto.muted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
