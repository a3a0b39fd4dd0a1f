pragma ComponentBehavior: Bound

import QtQuick
import Mivra.App
import Mivra.Kit
import Mivra.Settings

// "Topics": the add-topic form (name, phrases as chips, scope for admins, suggestions of existing
// topics) over the lists of personal and workspace topics.
Column {
    id: root

    readonly property TopicTrackersModel trackersModel: topics

    width: parent ? parent.width : implicitWidth
    spacing: 20

    TopicTrackersModel {
        id: topics
        api: App.api
        auth: App.auth
        active: true
    }

    Rectangle {
        objectName: "addTopicCard"
        width: root.width
        height: form.height + 40
        radius: 16
        color: MvPalette.gray50

        Column {
            id: form
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12

            MvText {
                text: "Track a topic"
                color: MvPalette.gray900
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }

            MvText {
                width: parent.width
                text: "Name a topic and the phrases that mean it; mivra marks them in meeting transcripts."
                color: MvPalette.gray500
                font.pointSize: 13.5 * 0.75
                wrapMode: Text.Wrap
            }

            Row {
                spacing: 10

                PeltoInput {
                    id: nameField
                    objectName: "topicNameField"
                    width: Math.min(280, form.width - (scopeSwitch.visible ? scopeSwitch.width + 10 : 0))
                    placeholderText: "Topic name, e.g. Pricing"
                    text: topics.name
                    onTextEdited: topics.name = nameField.text
                }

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
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Workspace topic"
                        color: Pelto.secondary
                        font.pixelSize: 13
                    }
                }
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
                                    anchors.verticalCenter: parent.verticalCenter
                                    iconName: "x"
                                    size: 12
                                    onClicked: topics.removePendingPhrase(pending.modelData)
                                }
                            }
                        }
                    }

                    PhraseTokenField {
                        objectName: "phraseField"
                        width: Math.max(200, phraseBox.width / 2)
                        height: 28
                        trackers: topics
                    }
                }
            }

            MvPrimaryButton {
                objectName: "addTopicButton"
                title: topics.saving ? "Adding…" : "Add topic"
                enabled: topics.canAdd
                opacity: enabled ? 1 : 0.5
                onClicked: topics.addTopic()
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
