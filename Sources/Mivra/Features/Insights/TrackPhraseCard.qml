pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Insights
import Mivra.MeetingPickers

// The track-phrase card itself: the topic's name with existing trackers to pick below it, the
// phrase, the workspace switch (administrators only) and "Add topic", which is disabled while the
// phrase is blank and while the add runs. Escape closes it.
FocusScope {
    id: root

    objectName: "trackPhraseCard"

    property TrackPhraseModel track: null

    function focusName() {
        nameField.forceActiveFocus();
    }

    width: 320
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 32
    height: implicitHeight

    Keys.onEscapePressed: root.track.close()

    // The toolbar dropdowns' chrome; clicks on the card stay on the card.
    WebDropdownCard {
        anchors.fill: parent

        Column {
            id: column
            x: 16
            y: 16
            width: root.width - 32
            spacing: 12

            Column {
                width: parent.width
                spacing: 6

                MvText {
                    text: "Topic name"
                    color: MvPalette.gray800
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }

                TrackPhraseField {
                    id: nameField
                    objectName: "topicName"
                    width: parent.width
                    placeholderText: "e.g. CRM"
                    text: root.track ? root.track.name : ""
                    onTextEdited: root.track.name = nameField.text
                }

                Flickable {
                    objectName: "topicSuggestions"
                    visible: root.track !== null && root.track.suggestions.count > 0
                    width: parent.width
                    height: visible ? Math.min(120, suggestions.implicitHeight) : 0
                    contentHeight: suggestions.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Column {
                        id: suggestions
                        width: parent.width
                        spacing: 6

                        Repeater {
                            model: root.track ? root.track.suggestions : null

                            PointerButtonStyle {
                                id: suggestion

                                required property string trackerId
                                required property string name

                                objectName: "suggestion-" + suggestion.trackerId
                                leftPadding: 8
                                rightPadding: 8
                                topPadding: 4
                                bottomPadding: 4
                                onClicked: root.track.pick(suggestion.trackerId)

                                contentItem: MvText {
                                    text: suggestion.name
                                    color: MvPalette.gray700
                                    font.pointSize: 12.5 * 0.75
                                }

                                background: Rectangle {
                                    radius: 8
                                    color: MvPalette.gray50
                                    border.width: 1
                                    border.color: MvPalette.gray200
                                }
                            }
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 6

                MvText {
                    text: "Phrases"
                    color: MvPalette.gray800
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }

                TrackPhraseField {
                    id: phraseField
                    objectName: "topicPhrase"
                    width: parent.width
                    placeholderText: "e.g. HubSpot"
                    text: root.track ? root.track.phrase : ""
                    onTextEdited: root.track.phrase = phraseField.text
                }
            }

            Item {
                width: parent.width
                height: Math.max(scopeSwitch.implicitHeight, addButton.implicitHeight)

                ScopeSwitch {
                    id: scopeSwitch
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.track !== null && root.track.isAdmin
                    isOn: root.track !== null && root.track.workspaceTopic
                    onToggled: isOn => root.track.workspaceTopic = isOn
                }

                PointerButtonStyle {
                    id: addButton
                    objectName: "addTopic"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    // The capsule, not its corners, takes the click and the hover.
                    clicksInShape: true
                    focusRadius: height / 2
                    enabled: root.track !== null && root.track.canAdd
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 7
                    bottomPadding: 7
                    restOpacity: enabled ? 1 : 0.5
                    onClicked: root.track.add()

                    contentItem: MvText {
                        text: "Add topic"
                        color: "white"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }

                    background: Rectangle {
                        radius: height / 2
                        color: MvPalette.blue600
                    }
                }
            }
        }
    }
}
