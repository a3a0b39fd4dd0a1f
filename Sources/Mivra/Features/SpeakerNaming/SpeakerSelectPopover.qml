pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.SpeakerNaming

// The speaker picker of a transcript block: a name field laid over the block's speaker chip with a
// menu under it of the service's suggestions for the speaker, the speakers already named, the
// typed name as a new speaker, the workspace's members and the contacts found for what is typed.
// Return renames this block, Ctrl+Return every block of the speaker, Escape closes it, and so
// does the end of editing; a click on another block's speaker chip opens it on that block instead.
// Place it over the whole transcript pane and open it with `openFor`.
Item {
    id: root

    required property MeetingDetailModel detail
    property real inputWidth: 280
    readonly property SpeakerSelectModel picker: picker
    readonly property bool opened: picker.open
    readonly property string openBlockId: picker.open ? picker.blockId : ""
    // The open block's item: the field stands 6 in from its corner and follows it as its list
    // scrolls. While the block is not built (scrolled far away, hidden by the search) nothing is
    // drawn; the editor hands the rebuilt block over with `anchorTo`.
    property Item anchorItem: null
    readonly property point origin: {
        const block = root.anchorItem;
        if (!block || !block.parent)
            return Qt.point(0, 0);
        // The block's place in its list's content and the content's scroll: mapping reads
        // neither, so they are read here to place the field again when they change.
        const moved = [block.x, block.y, block.parent.x, block.parent.y, root.width, root.height];
        void moved;
        return block.mapToItem(root, 6, 6);
    }

    // The open picker's field takes the focus, its text selected (on each `openFor`).
    signal inputFocusRequested()

    // Opens on a block (its id, or a speaker code: that speaker's first block), the field 6 in
    // from the corner of `blockItem`, on the place the block keeps for it.
    function openFor(speakerKey: string, blockItem: Item): bool {
        if (!picker.openFor(speakerKey))
            return false;
        root.anchorItem = blockItem;
        root.inputFocusRequested();
        return true;
    }

    // The open block was built again: the field goes on its new item.
    function anchorTo(blockId: string, blockItem: Item) {
        if (picker.open && picker.blockId === blockId)
            root.anchorItem = blockItem;
    }

    function close() {
        picker.close();
    }

    visible: picker.open && root.anchorItem !== null

    SpeakerSelectModel {
        id: picker
        detail: root.detail
    }

    // The field and its menu are built only while the picker is open; what they show is the
    // picker model's.
    Repeater {
        model: picker.open ? 1 : 0
        delegate: Item {
            width: root.width
            height: root.height

            Connections {
                target: root
                function onInputFocusRequested() {
                    input.forceActiveFocus();
                    input.selectAll();
                }
            }

            TextField {
                id: input
                objectName: "speakerNameInput"
                x: root.origin.x
                y: root.origin.y
                width: root.inputWidth
                height: 38
                leftPadding: 12
                rightPadding: 12
                font.pixelSize: 13
                color: Pelto.text
                placeholderText: "Enter speaker name..."
                placeholderTextColor: MvPalette.gray400
                selectionColor: MvPalette.blue100
                selectedTextColor: Pelto.text
                selectByMouse: true
                text: picker.input
                onTextEdited: picker.input = input.text
                background: Rectangle {
                    radius: 6
                    color: "white"
                    border.width: 1
                    border.color: input.activeFocus ? MvPalette.blue400 : MvPalette.gray200
                }
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))
                            picker.renameAll(input.text);
                        else
                            picker.renameSection(input.text);
                        event.accepted = true;
                    } else if (event.key === Qt.Key_Escape) {
                        picker.close();
                        event.accepted = true;
                    }
                }
            }

            Item {
                id: menu
                objectName: "speakerMenu"
                x: input.x
                y: input.y + 42
                z: 1
                width: 320
                height: menuColumn.height

                SoftShadow {
                    anchors.fill: parent
                    radius: 6
                    blur: 8
                    offsetY: 4
                    strength: 0.12
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: "white"
                    border.width: 1
                    border.color: MvPalette.gray200
                }
                // Clicks inside the menu stay in it.
                MouseArea {
                    anchors.fill: parent
                }

                Column {
                    id: menuColumn
                    width: menu.width

                    Flickable {
                        id: scroller
                        objectName: "speakerMenuScroll"
                        width: menuColumn.width
                        height: Math.min(448, sections.implicitHeight + 24)
                        contentHeight: sections.implicitHeight + 24
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds

                        Column {
                            id: sections
                            x: 12
                            y: 12
                            width: scroller.width - 24

                            MvText {
                                leftPadding: 8
                                rightPadding: 8
                                bottomPadding: 8
                                text: "ctrl + enter to rename all"
                                font.pixelSize: 12
                                color: MvPalette.gray400
                            }

                            // Suggested
                            SpeakerMenuHeader {
                                visible: picker.suggestions.length > 0
                                text: "Suggested"
                            }
                            Repeater {
                                model: picker.suggestions
                                delegate: Column {
                                    id: suggestion
                                    required property var modelData
                                    objectName: "suggestionBlock"
                                    width: sections.width
                                    spacing: 5
                                    topPadding: 6
                                    bottomPadding: 6

                                    Item {
                                        x: 8
                                        width: suggestion.width - 16
                                        height: Math.max(suggestionText.implicitHeight, 20)

                                        Lucide {
                                            y: 1
                                            name: "sparkles"
                                            size: 15
                                            color: MvPalette.blue600
                                        }
                                        // 7 to a flexible space of at least 8, then 7 to the dismiss button.
                                        MvFlexibleSpace { id: dismissSpace; spacing: 7; minimum: 8 }
                                        Column {
                                            id: suggestionText
                                            x: 22
                                            width: dismissSpace.room(parent.width - x, dismissSuggestion.width)
                                            spacing: 1
                                            MvText {
                                                width: suggestionText.width
                                                text: suggestion.modelData.title
                                                font.pixelSize: 13
                                                color: Pelto.text
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                            }
                                            MvText {
                                                width: suggestionText.width
                                                visible: suggestion.modelData.evidence.length > 0
                                                text: "\"" + suggestion.modelData.evidence + "\""
                                                font.pointSize: 11.5 * 0.75
                                                color: MvPalette.gray400
                                                wrapMode: Text.Wrap
                                                elide: Text.ElideRight
                                                maximumLineCount: 2
                                            }
                                        }
                                        PointerButtonStyle {
                                            id: dismissSuggestion
                                            objectName: "dismissSuggestionButton"
                                            anchors.right: parent.right
                                            padding: 3
                                            enabled: !picker.busy
                                            onClicked: picker.dismissSuggestion(suggestion.modelData.id)
                                            contentItem: Lucide {
                                                name: "x"
                                                size: 12
                                                color: MvPalette.gray400
                                            }
                                        }
                                    }
                                    Repeater {
                                        model: suggestion.modelData.candidates
                                        delegate: SuggestionCandidateButton {
                                            id: candidate
                                            required property var modelData
                                            objectName: "suggestionCandidate"
                                            x: 8
                                            width: suggestion.width - 16
                                            name: candidate.modelData.name
                                            email: candidate.modelData.email
                                            kind: candidate.modelData.kind
                                            enabled: !picker.busy
                                            onClicked: picker.approveSuggestion(suggestion.modelData.id, candidate.modelData.id)
                                        }
                                    }
                                }
                            }

                            // Predefined speakers
                            Item {
                                width: 1
                                height: picker.suggestions.length > 0 ? 12 : 0
                            }
                            SpeakerMenuHeader {
                                text: "Predefined Speakers"
                            }
                            Repeater {
                                model: picker.speakers
                                delegate: Rectangle {
                                    id: speaker
                                    required property string code
                                    required property string name
                                    required property string email
                                    required property bool current
                                    objectName: "predefinedSpeaker"
                                    width: sections.width
                                    height: speakerColumn.implicitHeight + 10
                                    radius: 6
                                    color: speaker.current ? Qt.rgba(0.937, 0.965, 1, 0.6) : "transparent"
                                    border.width: 1
                                    border.color: speaker.current ? Qt.rgba(0.859, 0.918, 0.996, 0.7) : "transparent"

                                    Column {
                                        id: speakerColumn
                                        x: 8
                                        y: 5
                                        width: speaker.width - 16
                                        spacing: 3

                                        PointerButtonStyle {
                                            objectName: "predefinedSpeakerButton"
                                            width: speakerColumn.width
                                            enabled: !picker.busy
                                            onClicked: picker.renameSection(speaker.name, speaker.code)
                                            // 8 to a flexible space of at least 8, then 8 to
                                            // the check of the current speaker.
                                            MvFlexibleSpace { id: checkSpace; spacing: 8; minimum: 8 }
                                            contentItem: Item {
                                                implicitHeight: children[1].implicitHeight
                                                Lucide {
                                                    y: 1
                                                    name: "user"
                                                    size: 15
                                                    color: Pelto.text
                                                }
                                                Column {
                                                    x: 23
                                                    width: checkSpace.room(parent.width - x, 15)
                                                    spacing: 1
                                                    MvText {
                                                        width: parent.width
                                                        text: speaker.name
                                                        font.pixelSize: 13
                                                        color: Pelto.text
                                                        elide: Text.ElideRight
                                                        maximumLineCount: 1
                                                    }
                                                    MvText {
                                                        width: parent.width
                                                        visible: speaker.email.length > 0
                                                        text: speaker.email
                                                        font.pointSize: 11.5 * 0.75
                                                        color: MvPalette.gray400
                                                        elide: Text.ElideRight
                                                        maximumLineCount: 1
                                                    }
                                                }
                                                Lucide {
                                                    objectName: "currentSpeakerCheck"
                                                    anchors.right: parent.right
                                                    visible: speaker.current
                                                    name: "check"
                                                    size: 15
                                                    color: Pelto.text
                                                }
                                            }
                                        }
                                        PointerButtonStyle {
                                            objectName: "renameAllButton"
                                            x: 23
                                            enabled: !picker.busy
                                            onClicked: picker.renameAll(speaker.name, speaker.code)
                                            contentItem: MvText {
                                                text: "Rename all to this"
                                                font.pixelSize: 12
                                                color: MvPalette.blue600
                                            }
                                        }
                                    }
                                }
                            }
                            MvText {
                                objectName: "noMatchingSpeakers"
                                visible: picker.noMatchingSpeakers
                                leftPadding: 8
                                topPadding: 6
                                bottomPadding: 6
                                text: "No matching speakers."
                                font.pixelSize: 13
                                color: MvPalette.gray400
                            }

                            // Custom
                            Item {
                                width: 1
                                height: 8
                                visible: picker.offersCustomName
                            }
                            SpeakerMenuHeader {
                                visible: picker.offersCustomName
                                text: "Custom"
                            }
                            SpeakerMenuRow {
                                objectName: "customSpeakerRow"
                                visible: picker.offersCustomName
                                width: sections.width
                                enabled: !picker.busy
                                title: picker.customLabel
                                onClicked: picker.renameSection(picker.input.trim())
                            }

                            // Team members
                            Item {
                                width: 1
                                height: 12
                                visible: picker.members.count > 0
                            }
                            SpeakerMenuHeader {
                                visible: picker.members.count > 0
                                text: "Team members"
                            }
                            Repeater {
                                model: picker.members
                                delegate: SpeakerMenuRow {
                                    id: member
                                    required property string personId
                                    required property string personName
                                    required property string personEmail
                                    required property bool hasEmail
                                    objectName: "memberRow"
                                    width: sections.width
                                    enabled: !picker.busy
                                    title: member.personName
                                    email: member.personEmail
                                    showEmail: member.hasEmail
                                    tag: "MEMBER"
                                    onClicked: picker.assignMember(member.personId)
                                }
                            }

                            // Contacts
                            Item {
                                width: 1
                                height: 12
                                visible: picker.showsContacts
                            }
                            SpeakerMenuHeader {
                                visible: picker.showsContacts
                                text: "Contacts"
                            }
                            Repeater {
                                model: picker.showsContacts ? picker.contacts : null
                                delegate: SpeakerMenuRow {
                                    id: contact
                                    required property string personId
                                    required property string personName
                                    required property string personEmail
                                    required property bool hasEmail
                                    required property bool isMember
                                    objectName: "contactRow"
                                    width: sections.width
                                    enabled: !picker.busy
                                    title: contact.personName
                                    email: contact.personEmail
                                    showEmail: contact.hasEmail
                                    tag: contact.isMember ? "MEMBER" : ""
                                    onClicked: picker.assignContact(contact.personId)
                                }
                            }
                            MvText {
                                objectName: "noMatchingContacts"
                                visible: picker.showsContacts && picker.noMatchingContacts
                                leftPadding: 8
                                topPadding: 6
                                bottomPadding: 6
                                text: "No matching contacts."
                                font.pixelSize: 13
                                color: MvPalette.gray400
                            }
                            Item {
                                objectName: "contactsSearching"
                                visible: picker.showsContacts && picker.searchingContacts
                                width: sections.width
                                height: 28
                                MvSpinner {
                                    size: MvControlSize.smallSpinner
                                    x: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    running: parent.visible
                                }
                            }
                        }
                    }

                    Rectangle {
                        visible: picker.busy
                        width: menuColumn.width
                        height: 1
                        color: MvPalette.gray100
                    }
                    Row {
                        objectName: "savingFooter"
                        visible: picker.busy
                        padding: 8
                        spacing: 6
                        MvSpinner {
                            size: MvControlSize.smallSpinner
                            anchors.verticalCenter: parent.verticalCenter
                            running: picker.busy
                        }
                        MvText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Saving\u2026"
                            font.pixelSize: 12
                            color: MvPalette.gray400
                        }
                    }
                }
            }
        }
    }
}
