pragma ComponentBehavior: Bound

import QtQuick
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

            PeltoInput {
                id: nameField
                objectName: "topicNameField"
                width: Math.min(360, form.width)
                placeholderText: "e.g. CRM"
                text: topics.name
                onTextEdited: topics.name = nameField.text
            }

            Flow {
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
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 4
                        bottomPadding: 4
                        onClicked: topics.pick(suggestion.trackerId)
                        background: Rectangle {
                            radius: 8
                            color: suggestion.hovering ? MvPalette.gray100 : "white"
                            border.color: MvPalette.gray200
                        }
                        contentItem: MvText {
                            text: suggestion.name
                            color: MvPalette.gray700
                            font.pointSize: 12.5 * 0.75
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

            Rectangle {
                width: form.width
                height: phraseBox.height + 16
                radius: 12
                color: "white"
                border.color: MvPalette.gray200

                Flow {
                    id: phraseBox
                    x: 12
                    y: 8
                    width: parent.width - 24
                    spacing: 6

                    Repeater {
                        id: pendingPhrases
                        model: topics.phrases

                        delegate: Rectangle {
                            id: pending

                            required property string modelData

                            objectName: "pending-" + modelData
                            width: pendingRow.width + 16
                            height: 28
                            radius: 8
                            color: MvPalette.blue50

                            Row {
                                id: pendingRow
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4

                                MvText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: pending.modelData
                                    color: MvPalette.blue700
                                    font.pixelSize: 13
                                }

                                PeltoIconButton {
                                    id: removePending
                                    objectName: "removePending"
                                    anchors.verticalCenter: parent.verticalCenter
                                    iconName: "x"
                                    size: 11
                                    Accessible.name: "Remove " + pending.modelData
                                    onClicked: topics.removePendingPhrase(pending.modelData)

                                    MvToolTip {
                                        text: "Remove " + pending.modelData
                                        visible: removePending.hovering
                                    }
                                }
                            }
                        }
                    }

                    PhraseTokenField {
                        objectName: "phraseField"
                        // The whole row while no phrase is pending, so the hint reads whole.
                        width: pendingPhrases.count === 0 ? phraseBox.width
                                                          : Math.max(200, phraseBox.width / 2)
                        height: 28
                        trackers: topics
                    }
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
                    spacing: 6

                    MvSwitch {
                        id: scopeToggle
                        anchors.verticalCenter: parent.verticalCenter
                        isOn: topics.forWorkspace
                        onFlipped: on => topics.forWorkspace = on
                    }

                    MvText {
                        objectName: "topicScopeLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: topics.forWorkspace ? "Workspace topic" : "Just me"
                        color: Pelto.text
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                }

                MvPrimaryButton {
                    id: addButton
                    objectName: "addTopicButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    title: topics.saving ? "Adding…" : "Add topic"
                    enabled: topics.canAdd
                    opacity: enabled ? 1 : 0.5
                    onClicked: topics.addTopic()
                }
            }
        }
    }

    PeltoTabBar {
        objectName: "topicLists"
        tabs: [{
                value: "personal",
                title: "My topics"
            }, {
                value: "team",
                title: "Workspace topics"
            }]
        selection: topics.tab
        onSelected: value => topics.tab = value
    }

    Column {
        width: root.width
        spacing: 12

        Repeater {
            model: topics.shown

            delegate: TopicTrackerCard {
                width: root.width
                trackers: topics
            }
        }

        Rectangle {
            objectName: "topicsEmpty"
            visible: topics.shown.count === 0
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
