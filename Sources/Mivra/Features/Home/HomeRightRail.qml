import QtQuick
import Mivra.Contracts
import Mivra.Kit
import Mivra.Home

// The quick-access rail beside the feed: two cards that lead to the workspace settings, then the
// upcoming meetings; a button in the corner hides it.
Rectangle {
    id: root

    required property MeetingsViewModel model
    required property Navigator navigator
    required property WindowChrome chrome

    color: Pelto.canvas

    Flickable {
        anchors.fill: parent
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            width: root.width

            Rectangle {
                width: parent.width
                height: settings.height + 64
                color: Qt.rgba(MvPalette.blue100.r, MvPalette.blue100.g, MvPalette.blue100.b, 0.2)

                Column {
                    id: settings
                    x: 20
                    y: 44
                    width: parent.width - 40
                    spacing: 12

                    RailCard {
                        objectName: "meetingPreferences"
                        width: parent.width
                        onClicked: root.navigator.openTeamSettings(TeamSettingsTab.General)
                        Item {
                            width: 32
                            height: 32
                            Lucide {
                                anchors.centerIn: parent
                                name: "calendar-days"
                                size: 18
                                color: MvPalette.gray400
                            }
                        }
                        // Icon, the texts (wrapping where the card is narrow), a flexible space of
                        // at least 8, the badges.
                        Column {
                            width: badgesSpace.room(parent.width, 32 + parent.spacing + badges.width)
                            spacing: 4
                            MvText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: "Meeting preferences"
                                color: MvPalette.gray900
                                font.pixelSize: 14
                                font.weight: Font.Medium
                            }
                            MvText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: "Auto-join and recap settings"
                                color: MvPalette.gray400
                                font.pixelSize: 13
                            }
                        }
                        MvFlexibleSpace { id: badgesSpace; minimum: 8 }
                        Item {
                            id: badges
                            width: badgeRow.width
                            height: badgeRow.height + 7
                            Row {
                                id: badgeRow
                                y: 7
                                spacing: 8
                                Rectangle {
                                    objectName: "preferencesCheck"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 18
                                    height: 18
                                    radius: 9
                                    color: MvPalette.gray200
                                    Lucide {
                                        anchors.centerIn: parent
                                        name: "check"
                                        size: 11
                                        color: MvPalette.gray400
                                    }
                                }
                                Lucide {
                                    objectName: "preferencesChevron"
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron-right"
                                    size: 14
                                    color: MvPalette.gray300
                                }
                            }
                        }
                    }
                    RailCard {
                        objectName: "transcriptionLanguage"
                        width: parent.width
                        onClicked: root.navigator.openTeamSettings(TeamSettingsTab.General)
                        Item {
                            width: 32
                            height: 32
                            Lucide {
                                anchors.centerIn: parent
                                name: "globe"
                                size: 18
                                color: MvPalette.gray400
                            }
                        }
                        // Icon, the label, a flexible space of at least 8, the language. The label
                        // gives way first (elided, keeping a word's worth); a name too long even then
                        // is elided too.
                        MvText {
                            id: languageLabel
                            objectName: "languageLabel"
                            readonly property real room: languageSpace.room(parent.width, 32 + parent.spacing)
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, languageLabel.room - language.width)
                            elide: Text.ElideRight
                            text: "Transcription language"
                            color: MvPalette.gray900
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                        MvFlexibleSpace { id: languageSpace; minimum: 8 }
                        MvText {
                            id: language
                            objectName: "teamLanguage"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(language.implicitWidth,
                                            Math.max(0, languageLabel.room - languageLabel.implicitWidth,
                                                     languageLabel.room - 80))
                            elide: Text.ElideRight
                            text: root.model.teamLanguageName
                            color: MvPalette.blue600
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                    }
                }
            }
            UpcomingCard {
                x: 20
                width: parent.width - 40
                topPadding: 20
                bottomPadding: 20
                model: root.model
                navigator: root.navigator
                chrome: root.chrome
            }
        }
    }
    CollapseButton {
        objectName: "collapseRail"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 10
        anchors.rightMargin: 14
        onClicked: root.chrome.homeRailCollapsed = true
    }
}
