pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit
import Mivra.Settings

// One contact: avatar and name (or the rename field), e-mail, source badge and the rename
// buttons.
Column {
    id: row

    required property TeamContactsModel contactsModel
    required property string contactId
    required property string name
    required property string email
    required property string pictureUrl
    required property string initials
    required property string source
    required property int sourceKind // a ContactSource
    required property bool isMember
    required property int index

    readonly property bool editing: row.contactsModel !== null && row.contactsModel.editingId === row.contactId
    // Name and e-mail share what the fixed columns leave, half each, at least 180 and 160. A card
    // too narrow for those (beside the Ask dock in a small window) narrows the e-mail first, down
    // to 98, then the name, down to 150. The tab's header row splits the same way.
    readonly property real sharedWidth: row.width - 84 - 56 - 36
    readonly property real nameWidth: row.sharedWidth >= 340
                                      ? Math.max(180, row.sharedWidth / 2)
                                      : Math.min(180, Math.max(150, row.sharedWidth - 98))
    readonly property real emailWidth: Math.max(98, row.sharedWidth - row.nameWidth)

    objectName: "contact-" + contactId

    // An icon button of the row: the 14-pt icon alone, no face of its own, clickable over its
    // square; its tooltip shows on hover and names it.
    component ContactIconButton: HoverTipButton {
        id: iconButton
        property string iconName
        property string tip
        property color tint: MvPalette.gray400
        width: 14
        height: 14
        focusRadius: 3
        restOpacity: iconButton.enabled ? 1 : 0.5
        toolTipText: iconButton.tip
        contentItem: Lucide {
            name: iconButton.iconName
            size: 14
            color: iconButton.tint
        }
    }

    Rectangle {
        visible: row.index > 0
        width: row.width
        height: 1
        color: MvPalette.gray100
    }

    Row {
        width: row.width
        height: 56
        spacing: 12

        Row {
            width: row.nameWidth
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            AvatarView {
                anchors.verticalCenter: parent.verticalCenter
                pictureUrl: row.pictureUrl
                initials: row.initials
                size: 32
            }

            // The rename field, made only while the row is renamed: a field a row would be made
            // with every row of the list.
            Repeater {
                model: row.editing ? 1 : 0

                delegate: TextField {
                    id: renameField
                    objectName: "renameField"
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: Math.min(220, row.nameWidth - 42)
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 5
                    bottomPadding: 5
                    placeholderText: "Contact name"
                    font.pointSize: 13.5 * 0.75
                    text: row.contactsModel ? row.contactsModel.editedName : ""
                    // While the name is saved it stays as sent: a change typed now would be lost.
                    readOnly: row.contactsModel !== null && row.contactsModel.actionBusy
                    onTextEdited: row.contactsModel.editedName = renameField.text
                    onAccepted: row.contactsModel.commitRename()
                    Keys.onEscapePressed: row.contactsModel.cancelRename()
                    background: Rectangle {
                        radius: 6
                        color: "white"
                        border.color: renameField.activeFocus ? MvPalette.blue500 : MvPalette.gray300
                    }
                }
            }

            // The name, and 7 after it the member label.
            Row {
                visible: !row.editing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7

                MvText {
                    objectName: "contactName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, row.nameWidth - 42 - (memberLabel.visible ? memberLabel.width + 7 : 0))
                    text: row.name
                    elide: Text.ElideRight
                    color: MvPalette.gray900
                    font.pixelSize: 14
                    font.weight: Font.Medium
                }

                MvText {
                    id: memberLabel
                    objectName: "memberLabel"
                    visible: row.isMember
                    anchors.verticalCenter: parent.verticalCenter
                    text: "MEMBER"
                    color: MvPalette.blue600
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    font.letterSpacing: 0.8
                }
            }
        }

        MvText {
            width: row.emailWidth
            anchors.verticalCenter: parent.verticalCenter
            text: row.email
            elide: Text.ElideMiddle
            color: MvPalette.gray600
            font.pointSize: 13.5 * 0.75
        }

        Item {
            width: 84
            height: 22
            anchors.verticalCenter: parent.verticalCenter

            StatusBadge {
                visible: row.sourceKind !== ContactSource.None
                anchors.verticalCenter: parent.verticalCenter
                text: row.source
                textColor: row.sourceKind === ContactSource.Manual ? MvPalette.gray600 : MvPalette.blue700
                background: row.sourceKind === ContactSource.Manual ? MvPalette.gray100 : MvPalette.blue50
            }

            MvText {
                visible: row.sourceKind === ContactSource.None
                anchors.verticalCenter: parent.verticalCenter
                text: "—"
                color: MvPalette.gray400
                font.pixelSize: 13
            }
        }

        Row {
            width: 56
            anchors.verticalCenter: parent.verticalCenter
            layoutDirection: Qt.RightToLeft
            spacing: 8

            ContactIconButton {
                objectName: "startRename"
                visible: !row.editing
                iconName: "pencil"
                tip: "Rename contact"
                onClicked: row.contactsModel.startRename(row.contactId)
            }

            // Cancel and save, made only while the row is renamed.
            Repeater {
                model: row.editing ? 1 : 0

                delegate: Row {
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    layoutDirection: Qt.RightToLeft
                    spacing: 8

                    ContactIconButton {
                        objectName: "cancelRename"
                        iconName: "x"
                        tip: "Cancel"
                        onClicked: row.contactsModel.cancelRename()
                    }

                    ContactIconButton {
                        objectName: "saveRename"
                        enabled: row.contactsModel !== null && row.contactsModel.canSaveRename
                        iconName: row.contactsModel !== null && row.contactsModel.actionBusy ? "loader-circle" : "check"
                        tint: MvPalette.blue600
                        tip: "Save name"
                        onClicked: row.contactsModel.commitRename()
                    }
                }
            }
        }
    }
}
