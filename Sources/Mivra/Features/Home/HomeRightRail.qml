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
                        Column {
                            width: parent.width - 32 - 12 - 40 - 12
                            spacing: 4
                            MvText {
                                text: "Meeting preferences"
                                color: MvPalette.gray900
                                font.pixelSize: 14
                                font.weight: Font.Medium
                            }
                            MvText {
                                text: "Auto-join and recap settings"
                                color: MvPalette.gray400
                                font.pixelSize: 13
                            }
                        }
                        Row {
                            topPadding: 7
                            spacing: 8
                            Rectangle {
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
                                name: "chevron-right"
                                size: 14
                                color: MvPalette.gray300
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
                        MvText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 32 - 12 - language.width - 12
                            text: "Transcription language"
                            color: MvPalette.gray900
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                        MvText {
                            id: language
                            objectName: "teamLanguage"
                            anchors.verticalCenter: parent.verticalCenter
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
