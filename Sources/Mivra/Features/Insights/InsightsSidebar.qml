pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.MeetingDetail
import Mivra.Contracts
import Mivra.Insights

// The meeting page's left column: Speakers, Questions and Topics, each a section that opens and
// closes (remembered for every meeting page), or, collapsed, a rail of three buttons that expand
// the sidebar with their section open. The page lays it out 288 wide, 48 while collapsed, and owns
// `collapsed`: the header's toggle and the rail ask for the change with `collapseToggled`. A
// clicked time stamp asks the page to seek with `seekRequested`.
Rectangle {
    id: root

    objectName: "insightsSidebar"

    property MeetingDetailModel detail: null
    property RecordingPlayer playback: null
    property bool collapsed: false

    signal collapseToggled
    signal seekRequested(real seconds)

    implicitWidth: root.collapsed ? 48 : 288
    color: "white"
    clip: true

    InsightsSidebarModel {
        id: sidebar
        detail: root.detail
        durationHint: root.playback ? root.playback.duration : 0
        onSeekRequested: seconds => root.seekRequested(seconds)
    }

    InsightsSidebarHeader {
        id: header
        width: root.width
        collapsed: root.collapsed
        onToggled: root.collapseToggled()
    }

    // The rail is built only while collapsed.
    Repeater {
        model: root.collapsed ? 1 : 0
        delegate: Column {
            objectName: "insightsRail"
            y: header.height + 8
            width: root.width
            spacing: 4

            InsightsRailButton {
                objectName: "railSpeakers"
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: "users"
                tip: "Speakers"
                onClicked: {
                    sidebar.openSection("speakers");
                    root.collapseToggled();
                }
            }
            InsightsRailButton {
                objectName: "railQuestions"
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: "message-square"
                tip: "Questions"
                onClicked: {
                    sidebar.openSection("questions");
                    root.collapseToggled();
                }
            }
            InsightsRailButton {
                objectName: "railTopics"
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: "book-open"
                tip: "Topics"
                onClicked: {
                    sidebar.openSection("topics");
                    root.collapseToggled();
                }
            }
        }
    }

    // Long lists of speakers, questions and topics get their cards as the user scrolls toward
    // them.
    BuildAhead {
        flickable: scroller
        target: speakersList
        more: sidebar.speakers.count < sidebar.speakers.total
        onReached: sidebar.speakers.showMore()
    }
    BuildAhead {
        flickable: scroller
        target: questionsList
        more: sidebar.questions.count < sidebar.questions.total
        onReached: sidebar.questions.showMore()
    }
    BuildAhead {
        flickable: scroller
        target: topicsList
        more: sidebar.topics.count < sidebar.topics.total
        onReached: sidebar.topics.showMore()
    }

    Flickable {
        id: scroller
        objectName: "insightsScroll"
        y: header.height
        width: root.width
        height: Math.max(0, root.height - header.height)
        visible: !root.collapsed
        contentHeight: sections.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: sections
            width: scroller.width
            bottomPadding: 12

            InsightsSection {
                objectName: "speakersSection"
                width: parent.width
                title: "Speakers"
                iconName: "users"
                open: sidebar.speakersOpen
                count: sidebar.speakers.total
                onToggled: sidebar.toggleSection("speakers")

                Column {
                    id: speakersList
                    width: parent.width
                    spacing: 8

                    MvText {
                        objectName: "noSpeakers"
                        visible: sidebar.speakers.count === 0
                        width: parent.width
                        text: "No speaker data available."
                        color: MvPalette.gray400
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }

                    Repeater {
                        model: sidebar.speakers

                        SpeakerStatCard {
                            required property string code
                            required speaker
                            required expanded

                            objectName: "speakerCard-" + code
                            width: sections.width - 24
                            onToggled: sidebar.toggleSpeaker(code)
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: MvPalette.gray100
            }

            InsightsSection {
                objectName: "questionsSection"
                width: parent.width
                title: "Questions"
                iconName: "message-square"
                open: sidebar.questionsOpen
                count: sidebar.questions.total
                onToggled: sidebar.toggleSection("questions")

                Column {
                    id: questionsList
                    width: parent.width
                    spacing: 8

                    MvText {
                        objectName: "noQuestions"
                        visible: sidebar.questions.count === 0
                        width: parent.width
                        text: "Questions will appear after summarization."
                        color: MvPalette.gray400
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }

                    Repeater {
                        model: sidebar.questions

                        QuestionCard {
                            width: sections.width - 24
                            onSeek: text => sidebar.seek(text)
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: MvPalette.gray100
            }

            InsightsSection {
                objectName: "topicsSection"
                width: parent.width
                title: "Topics"
                iconName: "book-open"
                open: sidebar.topicsOpen
                count: sidebar.topics.total
                onToggled: sidebar.toggleSection("topics")

                Column {
                    id: topicsList
                    width: parent.width
                    spacing: 8

                    MvText {
                        objectName: "noTopics"
                        visible: sidebar.topics.count === 0
                        width: parent.width
                        text: "Topics will appear after summarization."
                        color: MvPalette.gray400
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }

                    Repeater {
                        model: sidebar.topics

                        TopicCard {
                            width: sections.width - 24
                            onSeek: text => sidebar.seek(text)
                        }
                    }
                }
            }
        }
    }
}
