pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Mivra.Kit
import Mivra.Settings

// One topic: its name, its phrases as chips and, when editable, the trash, the chips' remove
// buttons and an "Add phrase" field (its text is one phrase: commas and quotes stay in it). The
// field keeps a phrase being added, resting with the loader, and empties once it is stored.
Rectangle {
    id: card

    required property TopicTrackersModel trackers
    required property string trackerId
    required property string name
    required property bool editable
    required property list<trackerPhrase> phrases
    // The topic is being deleted.
    required property bool removing
    // A phrase typed in the field is being added.
    required property bool addingPhrase
    required property int unlistedPhrases

    objectName: "tracker-" + trackerId
    height: column.height + 32
    radius: 16
    color: "white"
    border.color: MvPalette.gray200

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Item {
            width: column.width
            height: Math.max(title.height, trash.height)

            // A long name wraps before a flexible space, 8 from each, and the trash button.
            MvFlexibleSpace { id: trashSpace; spacing: 8 }
            MvText {
                id: title
                objectName: "trackerName"
                width: trash.visible ? trashSpace.room(parent.width, trash.width) : parent.width - trashSpace.end
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: card.name
                color: MvPalette.gray900
                font.pointSize: 14.5 * 0.75
                font.weight: Font.DemiBold
            }

            PointerButtonStyle {
                id: trash
                objectName: "deleteTracker"
                visible: card.editable
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                padding: 6
                // Its name for assistive tools; the face shows only the icon.
                text: "Delete topic"
                // Rests, with the loader, while the topic is being deleted.
                enabled: !card.removing
                onClicked: card.trackers.removeTracker(card.trackerId)
                contentItem: Lucide {
                    name: card.removing ? "loader-circle" : "trash-2"
                    size: 14
                    color: MvPalette.gray400
                }
            }
        }

        // The phrases in one row that scrolls sideways.
        Flickable {
            objectName: "phraseRow"
            visible: card.phrases.length > 0
            width: column.width
            height: visible ? chips.height : 0
            contentWidth: chips.width
            contentHeight: chips.height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true

            Row {
                id: chips
                spacing: 6

                Repeater {
                    model: card.phrases

                    delegate: Rectangle {
                        id: chip

                        required property trackerPhrase modelData

                        objectName: "chip-" + modelData.phrase
                        width: chipRow.width + 16
                        height: chipRow.height + 8
                        radius: 8
                        color: MvPalette.gray50
                        border.color: MvPalette.gray200

                        Row {
                            id: chipRow
                            x: 8
                            y: 4
                            spacing: 4

                            MvText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.phrase
                                color: MvPalette.gray900
                                font.pixelSize: 13
                            }

                            PointerButtonStyle {
                                id: removePhrase
                                objectName: "removePhrase"
                                visible: card.editable
                                anchors.verticalCenter: parent.verticalCenter
                                padding: 2
                                enabled: !chip.modelData.removing
                                toolTipText: "Remove phrase"
                                onClicked: card.trackers.removePhrase(card.trackerId, chip.modelData.phraseId)
                                contentItem: Lucide {
                                    name: chip.modelData.removing ? "loader-circle" : "x"
                                    size: 12
                                    color: MvPalette.gray400
                                }

                                // The tip is made only while the pointer is on the button: a
                                // card holds dozens of chips, a tip each would be dozens of
                                // popups made with every card.
                                Repeater {
                                    model: removePhrase.hovering ? 1 : 0
                                    delegate: Item {
                                        MvToolTip {
                                            parent: removePhrase
                                            text: removePhrase.toolTipText
                                            visible: true
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                UnlistedNote {
                    objectName: "unlistedPhrases"
                    anchors.verticalCenter: parent.verticalCenter
                    count: card.unlistedPhrases
                    singular: "phrase"
                    plural: "phrases"
                    wrapMode: Text.NoWrap
                }
            }
        }

        TextField {
            id: draft
            objectName: "addPhraseField"
            visible: card.editable
            width: column.width
            padding: 0
            // The style adds 4 on the left of its own; the text lines up with the card's name.
            leftPadding: 0
            rightPadding: addingLoader.visible ? addingLoader.width + 4 : 0
            placeholderText: "Add phrase"
            font.pixelSize: 13
            background: null
            // Holds the phrase as sent while it is added.
            readOnly: card.addingPhrase
            onAccepted: {
                if (draft.text.trim().length === 0)
                    draft.text = "";
                else
                    card.trackers.addPhraseTo(card.trackerId, draft.text);
            }

            Lucide {
                id: addingLoader
                objectName: "addingPhrase"
                visible: card.addingPhrase
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "loader-circle"
                size: 12
                color: MvPalette.gray400
            }

            Connections {
                target: card.trackers
                function onPhraseAdded(trackerId: string, text: string) {
                    if (trackerId === card.trackerId && draft.text === text)
                        draft.text = "";
                }
            }
        }
    }
}
