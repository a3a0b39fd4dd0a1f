pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Auth
import Mivra.Models
import Mivra.Kit
import Mivra.Settings

// "Contacts": the people recognised across meetings, searched as typed, added by hand and renamed
// in place.
Column {
    id: root

    // The window's services, from the page.
    required property APIClient api
    required property AuthManager auth
    // What scrolls the tab: the contacts' rows are made as it nears them.
    required property Flickable flickable
    readonly property TeamContactsModel contactsModel: contacts
    property bool showAddField: false

    width: parent ? parent.width : implicitWidth
    spacing: 20

    TeamContactsModel {
        id: contacts
        api: root.api
        auth: root.auth
        active: true
        onContactAdded: (name, email) => {
            if (newName.text === name)
                newName.text = "";
            if (newEmail.text === email)
                newEmail.text = "";
            if (newName.text.length === 0 && newEmail.text.length === 0)
                root.showAddField = false;
        }
    }

    // Loading: the spinner alone, centred, with 80 above and below.
    Item {
        objectName: "contactsSpinner"
        visible: contacts.loading
        width: root.width
        height: visible ? contactsSpinner.height + 160 : 0

        MvSpinner {
            size: MvControlSize.regularSpinner
            id: contactsSpinner
            anchors.centerIn: parent
            running: contacts.loading
        }
    }

    Rectangle {
        visible: !contacts.loading
        width: root.width
        height: header.height + 40
        radius: 14
        color: MvPalette.gray50

        Item {
            id: header
            x: 20
            y: 20
            width: parent.width - 40
            height: Math.max(headerTexts.height, addToggle.height)

            // The texts wrap before a flexible space, 16 from each, and the button.
            MvFlexibleSpace { id: addSpace; spacing: 16 }
            Column {
                id: headerTexts
                width: addSpace.room(parent.width, addToggle.width)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                MvText {
                    text: "Contacts"
                    color: MvPalette.gray900
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                MvText {
                    width: parent.width
                    text: "People mivra recognizes across meetings. Saved names are used to identify speakers in transcripts."
                    color: MvPalette.gray500
                    font.pointSize: 13.5 * 0.75
                    wrapMode: Text.Wrap
                }
            }

            PointerButtonStyle {
                id: addToggle
                objectName: "addContactButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16
                rightPadding: 16
                topPadding: 10
                bottomPadding: 10
                onClicked: root.showAddField = !root.showAddField
                background: Rectangle {
                    radius: 10
                    color: MvPalette.gray700
                }
                contentItem: Row {
                    spacing: 7

                    Lucide {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "user-plus"
                        size: 15
                        color: "white"
                    }

                    MvText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Add Contact"
                        color: "white"
                        font.pointSize: 13.5 * 0.75
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    // The add form: one row, each part centred on the row's height. On a narrow page the fields
    // share what the buttons leave (each at most 240 and 280); only below a usable width does the
    // row wrap.
    Flow {
        id: addForm
        objectName: "addContactForm"
        readonly property real cellHeight: Math.max(newName.height, newEmail.height, addSubmit.height,
                                                    cancelAdd.height)
        visible: !contacts.loading && root.showAddField
        readonly property real fieldRoom: root.width - addSubmit.width - cancelAdd.width - 3 * spacing
        width: root.width
        spacing: 10

        Item {
            width: newName.width
            height: addForm.cellHeight

            PeltoInput {
                id: newName
                objectName: "contactNameField"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(240, Math.max(120, addForm.fieldRoom * 240 / 520))
                placeholderText: "Full name"
            }
        }

        Item {
            width: newEmail.width
            height: addForm.cellHeight

            PeltoInput {
                id: newEmail
                objectName: "contactEmailField"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(280, Math.max(140, addForm.fieldRoom * 280 / 520))
                placeholderText: "jane@company.com (optional)"
            }
        }

        Item {
            width: addSubmit.width
            height: addForm.cellHeight

            MvPrimaryButton {
                id: addSubmit
                objectName: "addContactSubmit"
                anchors.verticalCenter: parent.verticalCenter
                title: contacts.actionBusy ? "Adding…" : "Add contact"
                enabled: !contacts.actionBusy
                onClicked: contacts.addContact(newName.text, newEmail.text)
            }
        }

        Item {
            width: cancelAdd.width
            height: addForm.cellHeight

            PointerButtonStyle {
                id: cancelAdd
                objectName: "cancelAddContact"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: {
                    root.showAddField = false;
                    newName.text = "";
                    newEmail.text = "";
                }
                contentItem: MvText {
                    text: "Cancel"
                    color: MvPalette.gray500
                    font.pixelSize: 13
                }
            }
        }
    }

    Rectangle {
        objectName: "contactsCard"
        visible: !contacts.loading
        width: root.width
        height: card.height + 40
        radius: 14
        color: "white"
        border.color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.8)

        Column {
            id: card
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 16

            Item {
                width: card.width
                height: search.height

                MvText {
                    objectName: "contactsCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Contacts (" + contacts.totalCount + ")"
                    color: MvPalette.gray900
                    font.pointSize: 15.5 * 0.75
                    font.weight: Font.DemiBold
                }

                PeltoInput {
                    id: search
                    objectName: "contactSearch"
                    anchors.right: parent.right
                    width: Math.min(240, card.width / 2)
                    placeholderText: "Search contacts…"
                    text: contacts.query
                    onTextEdited: contacts.query = search.text
                }
            }

            Column {
                id: table
                width: card.width

                // Split as the rows split (ContactRow).
                Row {
                    id: headerRow
                    readonly property real sharedWidth: card.width - 84 - 56 - 36
                    readonly property real nameWidth: headerRow.sharedWidth >= 340
                                                      ? Math.max(180, headerRow.sharedWidth / 2)
                                                      : Math.min(180, Math.max(150, headerRow.sharedWidth - 98))
                    width: parent.width
                    spacing: 12
                    bottomPadding: 10

                    MvText {
                        width: headerRow.nameWidth
                        text: "Name"
                        color: MvPalette.gray500
                        font.pixelSize: 13
                    }
                    MvText {
                        width: Math.max(98, headerRow.sharedWidth - headerRow.nameWidth)
                        text: "Email"
                        color: MvPalette.gray500
                        font.pixelSize: 13
                    }
                    MvText {
                        width: 84
                        text: "Source"
                        color: MvPalette.gray500
                        font.pixelSize: 13
                    }
                    MvText {
                        width: 56
                        horizontalAlignment: Text.AlignRight
                        text: "Actions"
                        color: MvPalette.gray500
                        font.pixelSize: 13
                    }
                }

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Qt.rgba(MvPalette.gray200.r, MvPalette.gray200.g, MvPalette.gray200.b, 0.8)
                }

                Column {
                    objectName: "contactsEmpty"
                    visible: contacts.listRead && contacts.visible.count === 0
                    width: parent.width
                    topPadding: 50
                    bottomPadding: 50
                    spacing: 10

                    Lucide {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "users"
                        size: 36
                        color: MvPalette.gray300
                    }
                    MvText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: contacts.emptyTitle
                        color: MvPalette.gray500
                        font.pixelSize: 15
                    }
                    MvText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: contacts.emptyHint
                        color: MvPalette.gray400
                        font.pointSize: 13.5 * 0.75
                    }
                }

                Repeater {
                    model: contacts.visible

                    delegate: ContactRow {
                        width: card.width
                        contactsModel: contacts
                    }
                }

                BuildAhead {
                    flickable: root.flickable
                    target: table
                    more: contacts.visible.count < contacts.visible.total
                    onReached: contacts.visible.showMore()
                }
            }
        }
    }

    MvText {
        objectName: "contactsError"
        visible: contacts.error !== ""
        width: root.width
        text: contacts.error
        color: Pelto.red
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
