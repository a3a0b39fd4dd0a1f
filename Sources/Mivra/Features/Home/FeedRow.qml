pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Home

// One entry of the feed: a day's heading, or a meeting with its speakers, title, facts and
// preview; expanded, its summary lines and "Hide" instead of the preview. A click on the row's
// header expands or collapses it (a click on the summary does nothing), a click on the title
// opens the meeting.
Item {
    id: root

    required property int kind
    required property string dayLabel
    required property bool firstDay
    required property bool lastInDay
    required property string reviewId
    required property string uriId
    required property string title
    required property string timeText
    required property string accessLevel
    required property bool extension
    required property string recordedBy
    required property string status
    required property string preview
    required property bool expanded
    required property list<feedSummaryLine> summaryLines
    required property list<stackAvatar> speakers
    required property int hiddenSpeakers
    required property string speakerNames

    signal toggleRequested()
    signal openRequested()
    signal openOnWebRequested()
    signal copyLinkRequested()

    readonly property bool isDay: root.kind === FeedListModel.Day

    objectName: root.isDay ? "feedDay" : "feedRow-" + root.reviewId
    implicitHeight: root.isDay ? heading.height : meeting.height

    // ---- Day heading: 28 pt above every group but the first, 12 pt to its rows.
    Item {
        id: heading
        visible: root.isDay
        width: root.width
        height: root.isDay ? headingText.implicitHeight + (root.firstDay ? 0 : 28) + 12 : 0
        MvText {
            id: headingText
            y: root.firstDay ? 0 : 28
            text: root.dayLabel
            color: MvPalette.gray800
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }

    // ---- Meeting
    Item {
        id: meeting
        visible: !root.isDay
        width: root.width
        height: root.isDay ? 0 : header.height + (summary.visible ? summary.height + 26 : 0)
                              + (root.lastInDay ? 0 : 1)

        // The header (not the summary below it) takes the hover, its grey and the toggle click.
        Rectangle {
            objectName: "rowHeaderBackground"
            width: parent.width
            height: header.height
            color: root.expanded || hover.hovered ? MvPalette.gray50 : "transparent"
            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }
            MouseArea {
                objectName: "rowToggle"
                anchors.fill: parent
                onClicked: root.toggleRequested()
            }
        }

        Row {
            id: header
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 12
            height: Math.max(texts.implicitHeight, 33) + 28

            MeetingSpeakerStack {
                id: speakerStack
                y: 1
                rightAligned: true
                // The rings lie on the circles' outlines: each face keeps its whole 32.
                ringOutside: true
                speakers: root.speakers
                hiddenCount: root.hiddenSpeakers
                names: root.speakerNames
            }
            Column {
                id: texts
                width: actionsSpace.room(header.width, speakerStack.width + header.spacing + actions.width)
                spacing: 6

                PointerButtonStyle {
                    id: titleButton
                    objectName: "rowTitle"
                    width: Math.min(implicitWidth, texts.width)
                    onClicked: root.openRequested()
                    contentItem: MvText {
                        text: root.title
                        elide: Text.ElideRight
                        color: titleButton.hovering ? MvPalette.blue600 : MvPalette.gray900
                        font.pointSize: 14.5 * 0.75
                        font.weight: Font.DemiBold
                    }
                }
                // The facts stay inside the text column, clear of the link and menu icons: short
                // of room, the time and the recorder's name are elided (the name first once the
                // time is down to a short start); what still does not fit is cut at the column's
                // edge.
                Item {
                    id: facts
                    objectName: "rowFacts"
                    width: texts.width
                    height: factsRow.implicitHeight
                    clip: factsRow.implicitWidth > facts.width

                    Row {
                        id: factsRow
                        spacing: 6
                        MvText {
                            id: time
                            objectName: "rowTime"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth,
                                            Math.max(0, facts.width - badges.implicitWidth - 6))
                            elide: Text.ElideRight
                            text: root.timeText
                            color: MvPalette.gray400
                            font.pointSize: 12.5 * 0.75
                        }
                        Row {
                            id: badges
                            objectName: "rowBadges"
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            // Room the recorder's name leaves the other badges and a short time.
                            readonly property real othersWidth:
                                (privacy.visible ? privacy.implicitWidth + 6 : 0)
                                + (extensionBadge.visible ? extensionBadge.implicitWidth + 6 : 0)
                                + (statusBadge.visible ? statusBadge.implicitWidth + 6 : 0)
                                + (chevron.visible ? chevron.width + 6 : 0)
                            MeetingPrivacyBadge {
                                id: privacy
                                anchors.verticalCenter: parent.verticalCenter
                                accessLevel: root.accessLevel
                            }
                            MvBadge {
                                id: extensionBadge
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.extension
                                text: "Extension"
                                icon: "chrome"
                            }
                            MvBadge {
                                objectName: "rowRecordedBy"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.recordedBy !== ""
                                width: Math.min(implicitWidth,
                                                Math.max(48, facts.width - badges.othersWidth
                                                             - Math.min(time.implicitWidth, 90) - 6))
                                text: root.recordedBy
                                accent: true
                            }
                            StatusBadge {
                                id: statusBadge
                                objectName: "rowStatus"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.status !== ""
                                reviewStatus: root.status
                            }
                            Lucide {
                                id: chevron
                                objectName: "rowChevron"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.expanded
                                name: "chevron-up"
                                size: 13
                                color: MvPalette.gray400
                            }
                        }
                    }
                }
                MvSpacedText {
                    objectName: "rowPreview"
                    visible: !root.expanded && root.preview !== ""
                    width: texts.width
                    text: root.preview
                    color: MvPalette.slate600
                    font.pointSize: 13.5 * 0.75
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    lineSpacing: 3
                }
            }
            // The row's spacing on both sides of a flexible space before the actions.
            MvFlexibleSpace { id: actionsSpace; minimum: 0 }
            FeedRowActions {
                id: actions
                y: 2
                opacity: hover.hovered || root.expanded ? 1 : 0.55
                onCopyLinkRequested: root.copyLinkRequested()
                onOpenRequested: root.openRequested()
                onOpenOnWebRequested: root.openOnWebRequested()
            }
        }

        Column {
            id: summary
            objectName: "rowSummary"
            visible: root.expanded && root.summaryLines.length > 0
            x: 112
            y: header.height + 8
            width: parent.width - 112 - 20
            spacing: 16

            Repeater {
                model: root.expanded ? root.summaryLines : []
                delegate: Item {
                    id: line
                    required property feedSummaryLine modelData
                    width: summary.width
                    height: Math.max(emoji.y + emoji.height, body.implicitHeight)
                    // On the first line's baseline of the text beside it.
                    MvText {
                        id: emoji
                        objectName: "summaryEmoji"
                        width: 20
                        anchors.baseline: body.baseline
                        horizontalAlignment: Text.AlignHCenter
                        text: line.modelData.emoji
                        font.pixelSize: 16
                    }
                    MvSpacedText {
                        id: body
                        objectName: "summaryLine"
                        // Rich text over escaped service text only, for the label's weight.
                        x: 34
                        width: line.width - 34
                        textFormat: Text.RichText
                        wrapMode: Text.WordWrap
                        color: MvPalette.slate600
                        font.pixelSize: 14
                        lineSpacing: 5
                        html: line.modelData.html
                    }
                }
            }
            PointerButtonStyle {
                objectName: "rowHide"
                topInset: 0
                onClicked: root.toggleRequested()
                contentItem: MvText {
                    topPadding: 8
                    text: "Hide"
                    color: MvPalette.gray400
                    font.pixelSize: 13
                    font.underline: true
                }
            }
        }

        Rectangle {
            visible: !root.lastInDay
            anchors.bottom: parent.bottom
            x: 112
            width: parent.width - 112
            height: 1
            color: Pelto.borderLight
        }
    }
}
