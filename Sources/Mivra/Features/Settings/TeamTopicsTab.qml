pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Mivra.Auth
import Mivra.Models
import Mivra.Kit
import Mivra.Settings

// "Topics": the add-topic form (name, phrases as chips, scope for admins, suggestions of existing
// topics) over the lists of personal and workspace topics.
Column {
    id: root

    // The window's services, from the page.
    required property APIClient api
    required property AuthManager auth
    // What scrolls the tab: the topic cards are made as it nears them.
    required property Flickable flickable
    readonly property TopicTrackersModel trackersModel: topics

    width: parent ? parent.width : implicitWidth
    spacing: 20

    TopicTrackersModel {
        id: topics
        api: root.api
        auth: root.auth
        active: true
    }

    Rectangle {
        id: addCard
        objectName: "addTopicCard"
        width: root.width
        height: header.height + form.height + 40
        radius: 16
        color: "white"
        border.color: MvPalette.gray200

        // The header band: a faint grey (gray 50 at 60 % over white) under the title, its top
        // corners following the card's.
        Rectangle {
            x: 1
            y: 1
            width: addCard.width - 2
            height: header.height - 1
            radius: 15
            color: Qt.tint("white", Qt.alpha(MvPalette.gray50, 0.6))

            Rectangle {
                y: parent.height - height
                width: parent.width
                height: parent.radius
                color: parent.color
            }
        }

        Column {
            id: header
            objectName: "addTopicHeader"
            x: 20
            width: addCard.width - 40
            topPadding: 16
            bottomPadding: 16
            spacing: 4

            MvText {
                text: "Add a topic"
                color: MvPalette.gray900
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }

            MvText {
                width: parent.width
                text: "Name it, add phrases, then press Add. Hits show on the meeting transcript."
                color: Pelto.secondary
                font.pointSize: 12.5 * 0.75
                wrapMode: Text.Wrap
            }
        }

        Column {
            id: form
            x: 20
            y: header.height + 20
            width: parent.width - 40
            spacing: 12

            MvText {
                text: "Topic name"
                color: Pelto.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }

            // A plain field: the same white box with its grey outline, focused or not.
            Rectangle {
                width: form.width
                height: 40
                radius: 12
                color: "white"
                border.color: MvPalette.gray200

                TextField {
                    id: nameField
                    objectName: "topicNameField"
                    x: 14
                    width: parent.width - 28
                    height: parent.height
                    leftPadding: 0
                    rightPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    font.pixelSize: 14
                    placeholderText: "e.g. CRM"
                    background: null
                    selectByMouse: true
                    text: topics.name
                    onTextEdited: topics.name = nameField.text
                }
            }

            // Existing topics to pick, one under the other; no room is taken when none match.
            Column {
                id: suggestionList
                objectName: "suggestions"
                visible: topics.suggestions.count > 0
                width: form.width
                spacing: 6

                Repeater {
                    model: topics.suggestions

                    delegate: PointerButtonStyle {
                        id: suggestion

                        required property string trackerId
                        required property string name

                        objectName: "pick-" + trackerId
                        width: Math.min(implicitWidth, suggestionList.width)
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 4
                        bottomPadding: 4
                        onClicked: topics.pick(suggestion.trackerId)
                        background: Rectangle {
                            radius: 8
                            color: MvPalette.gray50
                            border.color: MvPalette.gray200
                        }
                        contentItem: MvText {
                            text: suggestion.name
                            elide: Text.ElideRight
                            color: MvPalette.gray700
                            font.pixelSize: 13
                        }
                    }
                }
            }

            MvText {
                text: "Phrases"
                color: Pelto.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }

            MvText {
                width: form.width
                text: "Separate phrases with commas. Use quotes to keep commas inside a phrase."
                color: MvPalette.gray500
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            // The pending phrases as chips, in a row that scrolls sideways.
            Flickable {
                objectName: "pendingPhraseRow"
                visible: pendingPhrases.count > 0
                width: form.width
                height: visible ? pendingRow.height : 0
                contentWidth: pendingRow.width
                contentHeight: pendingRow.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true

                Row {
                    id: pendingRow
                    spacing: 6

                    Repeater {
                        id: pendingPhrases
                        model: topics.phrases

                        delegate: Rectangle {
                            id: pending

                            required property string modelData

                            objectName: "pending-" + modelData
                            width: pendingChip.width + 16
                            height: pendingChip.height + 8
                            radius: 8
                            color: MvPalette.gray50
                            border.color: MvPalette.gray200

                            Row {
                                id: pendingChip
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4

                                MvText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: pending.modelData
                                    color: Pelto.text
                                    font.pointSize: 12.5 * 0.75
                                }

                                PointerButtonStyle {
                                    id: removePending
                                    objectName: "removePending"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 11
                                    height: 11
                                    Accessible.name: "Remove " + pending.modelData
                                    onClicked: topics.removePendingPhrase(pending.modelData)
                                    contentItem: Item {
                                        Lucide {
                                            anchors.centerIn: parent
                                            name: "x"
                                            size: 11
                                            color: MvPalette.gray400
                                        }
                                    }

                                    MvToolTip {
                                        text: "Remove " + pending.modelData
                                        visible: removePending.hovering
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                width: form.width
                height: 40
                radius: 12
                color: "white"
                border.color: MvPalette.gray200

                PhraseTokenField {
                    objectName: "phraseField"
                    x: 14
                    width: parent.width - 28
                    height: parent.height
                    verticalAlignment: TextInput.AlignVCenter
                    trackers: topics
                }
            }

            Item {
                width: form.width
                height: Math.max(scopeSwitch.height, addButton.height)

                Row {
                    id: scopeSwitch
                    objectName: "topicScope"
                    visible: topics.isAdmin
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    // A labelled switch: its label in front, the switch after it.
                    MvText {
                        objectName: "topicScopeLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: topics.forWorkspace ? "Workspace topic" : "Just me"
                        color: Pelto.text
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }

                    MvSwitch {
                        id: scopeToggle
                        objectName: "topicScopeSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        isOn: topics.forWorkspace
                        onFlipped: on => topics.forWorkspace = on
                    }
                }

                MvPrimaryButton {
                    id: addButton
                    objectName: "addTopicButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    title: topics.saving ? "Adding…" : "Add topic"
                    // Also off while the topic is being saved.
                    enabled: topics.canAdd
                    restOpacity: enabled ? 1 : 0.5
                    onClicked: topics.addTopic()
                }
            }
        }
    }

    TopicListSwitch {
        objectName: "topicLists"
        selection: topics.tab
        onSelected: value => topics.tab = value
    }

    Column {
        id: trackerCards
        width: root.width
        spacing: 12

        Repeater {
            model: topics.shown

            delegate: TopicTrackerCard {
                width: root.width
                trackers: topics
            }
        }

        BuildAhead {
            flickable: root.flickable
            target: trackerCards
            more: topics.shown.count < topics.shown.total
            onReached: topics.shown.showMore()
        }

        UnlistedNote {
            objectName: "unlistedTopics"
            width: root.width
            count: topics.unlistedTopics
            singular: "topic"
            plural: "topics"
        }

        Rectangle {
            objectName: "topicsEmpty"
            // Also while the first list loads (the tab has no loading state); a failed first read
            // shows its error instead.
            visible: topics.shown.count === 0 && (topics.listRead || topics.error.length === 0)
            width: root.width
            height: 56
            radius: 16
            color: "white"
            border.color: MvPalette.gray200

            MvText {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                text: topics.emptyText
                color: Pelto.secondary
                font.pixelSize: 13
            }
        }
    }

    MvText {
        objectName: "topicsError"
        visible: topics.error !== ""
        width: root.width
        text: topics.error
        color: Pelto.red
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
