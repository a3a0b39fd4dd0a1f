pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.LiveMeeting

// The live screen's left column: who talks (statistics cards once the service has numbers, else
// the names heard so far), the questions and the topics of the live summary, each section folding
// on its own; the whole column folds to a rail of three icons.
Rectangle {
    id: root

    required property LiveMeetingModel model
    // The code of the one expanded speaker card, while one is (a code may be empty, so "none"
    // is a flag of its own).
    property bool speakerExpanded: false
    property string expandedSpeaker
    // A section's header: its title's line padded 8 above and below.
    readonly property real sectionHeaderHeight: Math.ceil(titleMetrics.height) + 16

    FontMetrics {
        id: titleMetrics
        font.pixelSize: 14
        font.weight: Font.Medium
    }

    color: "white"
    clip: true

    Item {
        id: header
        objectName: "insightsHeader"
        width: root.width
        // The padded panel button, 8 above and below.
        height: panelButton.implicitHeight + 16

        MvText {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.folds.open
            text: "Insights"
            color: MvPalette.gray900
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        PointerButtonStyle {
            id: panelButton
            objectName: "insightsPanelButton"
            x: parent.width - width - (root.model.folds.open ? 12 : 6)
            anchors.verticalCenter: parent.verticalCenter
            padding: 6
            contentItem: Lucide {
                name: root.model.folds.open ? "panel-left-close" : "panel-left"
                size: 16
                color: MvPalette.gray400
            }
            onClicked: root.model.folds.toggle()
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: MvPalette.gray100
        }
    }

    Column {
        objectName: "insightsRail"
        y: header.height + 8
        width: root.width
        spacing: 4
        visible: !root.model.folds.open

        InsightsRailButton {
            objectName: "railSpeakers"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "users"
            tip: "Speakers"
            showsTip: false
            onClicked: root.model.folds.openSection(LiveInsightFolds.Speakers)
        }
        InsightsRailButton {
            objectName: "railQuestions"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "message-square"
            tip: "Questions"
            showsTip: false
            onClicked: root.model.folds.openSection(LiveInsightFolds.Questions)
        }
        InsightsRailButton {
            objectName: "railTopics"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "book-open"
            tip: "Topics"
            showsTip: false
            onClicked: root.model.folds.openSection(LiveInsightFolds.Topics)
        }
    }

    // Long lists of questions and topics get their cards as the user scrolls toward them.
    BuildAhead {
        flickable: scroller
        target: questionsList
        more: root.model.questions.count < root.model.questions.total
        onReached: root.model.questions.showMore()
    }
    BuildAhead {
        flickable: scroller
        target: topicsList
        more: root.model.topics.count < root.model.topics.total
        onReached: root.model.topics.showMore()
    }

    Flickable {
        id: scroller
        y: header.height
        width: root.width
        height: root.height - y
        visible: root.model.folds.open
        contentHeight: sections.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: sections
            width: scroller.width

            InsightsSection {
                objectName: "speakersSection"
                width: sections.width
                headerHeight: root.sectionHeaderHeight
                bottomPadding: 10
                title: "Speakers"
                iconName: "users"
                open: root.model.folds.speakersOpen
                count: root.model.hasSpeakerAnalytics ? root.model.speakerCount
                                                      : root.model.heardSpeakers.count
                onToggled: root.model.folds.toggleSection(LiveInsightFolds.Speakers)

                Column {
                    id: speakersList
                    width: parent.width
                    spacing: 6

                    LiveEmptyText {
                        visible: !root.model.hasSpeakerAnalytics
                                 && root.model.heardSpeakers.count === 0
                        text: "Speakers appear as people talk."
                    }
                    Repeater {
                        model: root.model.hasSpeakerAnalytics ? root.model.speakerCards : null
                        delegate: SpeakerStatCard {
                            id: card
                            required property string code
                            required speaker
                            objectName: "speakerCard"
                            width: speakersList.width
                            expanded: root.speakerExpanded && root.expandedSpeaker === card.code
                            onToggled: {
                                const open = !card.expanded;
                                root.expandedSpeaker = card.code;
                                root.speakerExpanded = open;
                            }
                        }
                    }
                    UnlistedNote {
                        width: speakersList.width
                        count: root.model.hasSpeakerAnalytics ? root.model.unlistedSpeakers : 0
                        singular: "speaker"
                        plural: "speakers"
                    }
                    Repeater {
                        model: root.model.hasSpeakerAnalytics ? null : root.model.heardSpeakers
                        delegate: Rectangle {
                            id: speakerRow
                            required property string name
                            required property string initials
                            required property color tileColor
                            width: speakersList.width
                            height: 36
                            radius: 10
                            color: MvPalette.gray50

                            Rectangle {
                                id: tile
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: 22
                                height: 22
                                radius: 6
                                color: speakerRow.tileColor

                                MvText {
                                    anchors.centerIn: parent
                                    text: speakerRow.initials
                                    color: "white"
                                    font.pixelSize: 10
                                    font.weight: Font.DemiBold
                                }
                            }
                            MvText {
                                anchors.left: tile.right
                                anchors.leftMargin: 8
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: speakerRow.name
                                color: MvPalette.gray900
                                font.pixelSize: 13
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: sections.width
                height: 1
                color: MvPalette.gray100
            }
            InsightsSection {
                objectName: "questionsSection"
                width: sections.width
                headerHeight: root.sectionHeaderHeight
                bottomPadding: 10
                title: "Questions"
                iconName: "message-square"
                open: root.model.folds.questionsOpen
                count: root.model.questions.total
                onToggled: root.model.folds.toggleSection(LiveInsightFolds.Questions)

                Column {
                    id: questionsList
                    width: parent.width
                    spacing: 6

                    LiveEmptyText {
                        visible: root.model.questions.count === 0
                        text: "Questions will appear after summarization."
                    }
                    Repeater {
                        model: root.model.questions
                        delegate: LiveInsightCard {
                            required property string question
                            required property string askedBy
                            objectName: "questionCard"
                            width: questionsList.width
                            title: question
                            strong: false
                            detail: askedBy !== "" ? "Asked by " + askedBy : ""
                            titleLineSpacing: 2
                            detailSize: 11.5
                            detailColor: MvPalette.gray400
                        }
                    }
                }
            }
            Rectangle {
                width: sections.width
                height: 1
                color: MvPalette.gray100
            }
            InsightsSection {
                objectName: "topicsSection"
                width: sections.width
                headerHeight: root.sectionHeaderHeight
                bottomPadding: 10
                title: "Topics"
                iconName: "book-open"
                open: root.model.folds.topicsOpen
                count: root.model.topics.total
                onToggled: root.model.folds.toggleSection(LiveInsightFolds.Topics)

                Column {
                    id: topicsList
                    width: parent.width
                    spacing: 6

                    LiveEmptyText {
                        visible: root.model.topics.count === 0
                        text: "Topics will appear after summarization."
                    }
                    Repeater {
                        model: root.model.topics
                        delegate: LiveInsightCard {
                            required property string topic
                            required property string description
                            objectName: "topicCard"
                            width: topicsList.width
                            title: topic
                            strong: true
                            detail: description
                            detailSize: 12.5
                            detailLineSpacing: 2
                            detailColor: MvPalette.gray500
                        }
                    }
                }
            }
        }
    }
}
