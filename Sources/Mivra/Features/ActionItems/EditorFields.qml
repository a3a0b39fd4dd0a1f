pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit
import Mivra.ActionItems

// The editor's fields: meeting, title, requester (an existing item's), description, assignee and
// the evidence of an existing item. While a save runs they hold what is being saved: the editor
// closes with it.
Column {
    id: root

    required property ActionItemEditorModel editor
    property bool meetingListOpen: false
    // Where the assignee field ends: the editor keeps it in view.
    readonly property real assigneeBottom: assignee.y + assignee.height

    spacing: 16

    component Caption: MvText {
        color: Pelto.text
        font.pointSize: 13 * 0.75
        font.weight: Font.DemiBold
    }

    // The meeting, chosen from a menu that opens over the fields under the field: the fields
    // neither move nor grow, and Escape closes the menu alone.
    Column {
        width: root.width
        spacing: 7
        Caption { text: qsTr("Meeting") }
        PointerButtonStyle {
            id: meetingField
            objectName: "meetingField"
            width: parent.width
            enabled: !root.editor.saving
            implicitHeight: meetingTitle.implicitHeight + 18
            background: Rectangle {
                radius: 10
                color: "white"
                border.color: MvPalette.gray200
            }
            Item {
                anchors.fill: parent
                // The title, a flexible space with the default spacing on each side, the chevron.
                MvFlexibleSpace { id: chevronSpace; spacing: 8 }
                MvText {
                    id: meetingTitle
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: chevronSpace.room(parent.width - 24, 14)
                    text: root.editor.meetingTitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: MvPalette.gray900
                    font.pointSize: 13.5 * 0.75
                }
                Lucide {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-down"
                    size: 14
                    color: MvPalette.gray400
                }
            }
            // A press on the field while the menu is open closes it (the menu lets that press
            // through), so a click toggles.
            onClicked: root.meetingListOpen = !root.meetingListOpen

            Popup {
                id: meetingMenu
                y: meetingField.height + 4
                width: meetingField.width
                height: Math.min(meetingChoices.contentHeight + noMeeting.height + 12, 240)
                padding: 0
                focus: true
                visible: root.meetingListOpen
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                onClosed: root.meetingListOpen = false
                background: Rectangle {
                    objectName: "meetingList"
                    radius: 10
                    color: "white"
                    border.color: MvPalette.gray200
                }
                clip: true
                // The rows as the popup's content: it sizes them to itself.
                Item {
                    anchors.fill: parent
                    FilterOptionRow {
                        id: noMeeting
                        x: 6
                        y: 6
                        width: parent.width - 12
                        label: qsTr("No linked meeting")
                        onClicked: {
                            root.editor.selectMeeting("");
                            root.meetingListOpen = false;
                        }
                    }
                    ListView {
                        id: meetingChoices
                        x: 6
                        y: noMeeting.y + noMeeting.height
                        width: parent.width - 12
                        height: parent.height - y - 6
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: root.editor.meetings
                        delegate: FilterOptionRow {
                            required property string key
                            required property string title
                            objectName: "meetingChoice-" + key
                            width: meetingChoices.width
                            label: title
                            onClicked: {
                                root.editor.selectMeeting(key);
                                root.meetingListOpen = false;
                            }
                        }
                    }
                }
            }
        }
    }

    Column {
        width: root.width
        spacing: 7
        Caption { text: qsTr("Title") }
        PeltoInput {
            objectName: "titleInput"
            width: parent.width
            placeholderText: qsTr("What needs to happen?")
            text: root.editor.title
            readOnly: root.editor.saving
            onTextEdited: root.editor.title = text
        }
    }

    Column {
        visible: !root.editor.creating
        width: root.width
        spacing: 7
        Caption { text: qsTr("Requested by") }
        Rectangle {
            width: parent.width
            height: owner.implicitHeight + 18
            radius: 10
            color: MvPalette.gray100
            MvText {
                id: owner
                objectName: "ownerName"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24
                elide: Text.ElideRight
                text: root.editor.ownerName
                color: MvPalette.gray500
                font.pointSize: 13.5 * 0.75
            }
        }
    }

    Column {
        width: root.width
        spacing: 7
        Caption { text: qsTr("Description") }
        Rectangle {
            width: parent.width
            height: 84
            radius: 10
            color: "white"
            border.color: MvPalette.gray200
            clip: true
            Flickable {
                id: descriptionView
                anchors.fill: parent
                anchors.margins: 8
                contentHeight: description.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TextArea.flickable: TextArea {
                    id: description
                    objectName: "descriptionInput"
                    padding: 0
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    selectByMouse: true
                    color: MvPalette.gray900
                    font.pointSize: 13.5 * 0.75
                    background: null
                    text: root.editor.descriptionText
                    readOnly: root.editor.saving
                    onTextChanged: if (text !== root.editor.descriptionText)
                                       root.editor.descriptionText = text
                }
            }
            MvText {
                x: 13
                y: 12
                visible: root.editor.descriptionText === ""
                text: qsTr("Add more context, notes, or expected outcome")
                color: MvPalette.gray400
                font.pointSize: 13.5 * 0.75
            }
        }
    }

    AssigneeField {
        id: assignee
        objectName: "assigneeField"
        width: root.width
        enabled: !root.editor.saving
        editor: root.editor
    }

    Repeater {
        model: root.editor.evidence ? 1 : 0
        delegate: EvidenceSection {
            width: root.width
            evidence: root.editor.evidence
        }
    }
}
