pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.ActionItems

// Who the item is for: nobody, a member of the workspace, a contact found by search, or a label.
Column {
    id: root

    required property ActionItemEditorModel editor

    spacing: 8

    MvText {
        text: qsTr("Assignee")
        color: Pelto.text
        font.pointSize: 13 * 0.75
        font.weight: Font.DemiBold
    }

    Flow {
        width: root.width
        spacing: 6
        Repeater {
            model: [
                { mode: ActionItemEditorModel.Unassigned, label: qsTr("Unassigned") },
                { mode: ActionItemEditorModel.Member, label: qsTr("Team member") },
                { mode: ActionItemEditorModel.Contact, label: qsTr("Contact") },
                { mode: ActionItemEditorModel.Label, label: qsTr("Label") }
            ]
            delegate: PointerButtonStyle {
                id: chip
                required property var modelData
                readonly property bool current: root.editor.assigneeMode === chip.modelData.mode
                objectName: "modeChip-" + chip.modelData.label
                leftPadding: 10
                rightPadding: 10
                topPadding: 6
                bottomPadding: 6
                background: Rectangle {
                    radius: 8
                    color: chip.current ? Pelto.blue : "white"
                    border.color: chip.current ? "transparent" : MvPalette.gray200
                }
                contentItem: MvText {
                    text: chip.modelData.label
                    color: chip.current ? "white" : MvPalette.gray700
                    font.pointSize: 12 * 0.75
                    font.weight: chip.current ? Font.DemiBold : Font.Medium
                }
                onClicked: root.editor.assigneeMode = chip.modelData.mode
            }
        }
    }

    // Members.
    Column {
        visible: root.editor.assigneeMode === ActionItemEditorModel.Member
        width: root.width
        spacing: 4
        Repeater {
            model: root.editor.members
            delegate: PointerButtonStyle {
                id: memberRow
                required property string key
                required property string title
                required property string detail
                required property bool current
                objectName: "member-" + key
                width: root.width
                implicitHeight: memberName.implicitHeight + 16
                background: Rectangle {
                    radius: 8
                    color: memberRow.current ? MvPalette.blue50 : "white"
                    border.color: memberRow.current ? MvPalette.blue200 : MvPalette.gray200
                }
                // A flexible space, 8 from each, between the name and the address.
                MvFlexibleSpace { id: emailSpace; spacing: 8 }
                MvText {
                    id: memberName
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: emailSpace.room(memberRow.width - 20, memberEmail.width)
                    elide: Text.ElideRight
                    text: memberRow.title
                    color: memberRow.current ? MvPalette.blue700 : Pelto.text
                    font.pointSize: 13 * 0.75
                }
                MvText {
                    id: memberEmail
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: memberRow.detail
                    color: MvPalette.gray400
                    font.pointSize: 12 * 0.75
                }
                onClicked: root.editor.selectMember(memberRow.key)
            }
        }
    }

    // Contacts: the chosen one, the search and what it found.
    Column {
        visible: root.editor.assigneeMode === ActionItemEditorModel.Contact
        width: root.width
        spacing: 6
        Rectangle {
            objectName: "selectedContact"
            visible: root.editor.hasSelectedContact
            width: chosenRow.implicitWidth + 18
            height: visible ? chosenRow.implicitHeight + 10 : 0
            radius: height / 2
            color: Pelto.blueSoft
            Row {
                id: chosenRow
                x: 9
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Lucide {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    size: 12
                    color: MvPalette.blue700
                }
                MvText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.editor.selectedContactName
                    color: MvPalette.blue700
                    font.pointSize: 12.5 * 0.75
                    font.weight: Font.Medium
                }
                PointerButtonStyle {
                    objectName: "clearContact"
                    anchors.verticalCenter: parent.verticalCenter
                    // The icon's frame is the button: its whole square takes the click.
                    contentItem: Lucide {
                        name: "x"
                        size: 11
                        color: MvPalette.blue700
                    }
                    onClicked: root.editor.clearContact()
                }
            }
        }
        PeltoInput {
            objectName: "contactSearch"
            width: root.width
            placeholderText: root.editor.hasSelectedContact ? qsTr("Search to replace") : qsTr("Search contacts")
            text: root.editor.contactQuery
            onTextEdited: root.editor.contactQuery = text
        }
        Row {
            visible: root.editor.searching
            spacing: 8
            topPadding: 6
            bottomPadding: 6
            MvSpinner {
                size: MvControlSize.smallSpinner
                anchors.verticalCenter: parent.verticalCenter
                running: parent.visible
            }
            MvText {
                text: qsTr("Searching contacts...")
                color: MvPalette.gray400
                font.pointSize: 12.5 * 0.75
            }
        }
        Rectangle {
            visible: !root.editor.searching && root.editor.contactResults.count > 0
            width: root.width
            height: visible ? Math.min(results.contentHeight + 8, 168) : 0
            radius: 10
            color: "white"
            border.color: MvPalette.gray200
            clip: true
            ListView {
                id: results
                objectName: "contactResults"
                anchors.fill: parent
                anchors.margins: 4
                spacing: 2
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.editor.contactResults
                // Scroll indicators only past four results.
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    objectName: "contactResultsBar"
                    policy: results.count > 4 ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
                }
                delegate: PointerButtonStyle {
                    id: result
                    required property string key
                    required property string title
                    required property string detail
                    required property string badge
                    objectName: "contact-" + key
                    width: results.width
                    implicitHeight: resultName.implicitHeight + 14
                    Item {
                        x: 10
                        width: result.width - 20
                        height: result.height
                        // The name and the address are cut short before a flexible space, 8 from
                        // each, and the badge (the name keeps at least half of what is left).
                        MvFlexibleSpace { id: badgeSpace; spacing: 8 }
                        Row {
                            id: resultTexts
                            readonly property real limit: badgeBox.visible ? badgeSpace.room(parent.width, badgeBox.width)
                                                                           : parent.width - badgeSpace.end
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            MvText {
                                id: resultName
                                width: Math.min(implicitWidth, Math.max(resultTexts.limit / 2, resultTexts.limit
                                                                        - (resultDetail.visible ? 8 + resultDetail.implicitWidth : 0)))
                                elide: Text.ElideRight
                                text: result.title
                                color: Pelto.text
                                font.pointSize: 13 * 0.75
                            }
                            MvText {
                                id: resultDetail
                                visible: result.detail !== ""
                                width: Math.min(implicitWidth, Math.max(0, resultTexts.limit - 8 - resultName.width))
                                elide: Text.ElideRight
                                text: result.detail
                                color: MvPalette.gray400
                                font.pointSize: 12 * 0.75
                            }
                        }
                        Rectangle {
                            id: badgeBox
                            visible: result.badge !== ""
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeText.implicitWidth + 12
                            height: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: MvPalette.gray100
                            MvText {
                                id: badgeText
                                anchors.centerIn: parent
                                text: result.badge
                                color: MvPalette.gray500
                                font.pointSize: 10.5 * 0.75
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                    onClicked: root.editor.pickContact(result.key)
                }
            }
        }
        MvText {
            visible: root.editor.noContactsFound
            topPadding: 6
            bottomPadding: 6
            text: qsTr("No contacts found.")
            color: MvPalette.gray400
            font.pointSize: 12.5 * 0.75
        }
    }

    PeltoInput {
        objectName: "labelInput"
        visible: root.editor.assigneeMode === ActionItemEditorModel.Label
        width: root.width
        placeholderText: qsTr("e.g. Design team")
        text: root.editor.labelText
        onTextEdited: root.editor.labelText = text
    }
}
