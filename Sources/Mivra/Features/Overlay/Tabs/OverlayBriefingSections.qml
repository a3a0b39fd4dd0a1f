pragma ComponentBehavior: Bound
import QtQuick
import Mivra.Kit
import Mivra.Overlay

// The assistant's briefing: what it understood, the talking points, the shared agenda (a click
// on a line flips its covered mark) and items left open in earlier meetings, each section folding
// under its stored flag; while there is none, why.
Column {
    id: root

    required property OverlayBriefingModel briefing

    spacing: 16

    component PrepRow: PointerButtonStyle {
        id: row
        required property string title
        required property string details
        required property bool covered
        required property int index

        objectName: "briefingItem"
        width: root.width
        height: texts.implicitHeight

        Lucide {
            y: 2
            name: row.covered ? "circle-check" : "circle"
            size: 12
            color: row.covered ? MvPalette.blue400 : OverlayTheme.textMuted
        }
        Column {
            id: texts
            x: 20
            width: parent.width - 20
            spacing: 2
            MvText {
                width: parent.width
                text: row.title
                color: row.covered ? OverlayTheme.textMuted : OverlayTheme.textPrimary
                font.strikeout: row.covered
                font.pointSize: 12.5 * 0.75
                wrapMode: Text.Wrap
            }
            MvText {
                visible: row.details !== ""
                width: parent.width
                text: row.details
                color: OverlayTheme.textMuted
                font.pixelSize: 11
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }

    MvText {
        objectName: "briefingState"
        visible: root.briefing.state === OverlayBriefingModel.Loading
                 || root.briefing.state === OverlayBriefingModel.Failed
        width: root.width
        text: root.briefing.state === OverlayBriefingModel.Loading
              ? "Preparing the briefing…"
              : "The briefing could not be prepared."
        color: OverlayTheme.textMuted
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    OverlayFoldSection {
        objectName: "understoodSection"
        visible: root.briefing.understoodShown
        width: root.width
        title: "What I understood"
        expanded: root.briefing.understoodExpanded
        onToggled: root.briefing.understoodExpanded = !root.briefing.understoodExpanded
        MvSpacedText {
            width: root.width
            text: root.briefing.understood
            color: OverlayTheme.textSecondary
            font.pointSize: 12.5 * 0.75
            wrapMode: Text.Wrap
            lineSpacing: 3
        }
    }

    OverlayFoldSection {
        objectName: "talkingPointsSection"
        visible: root.briefing.talkingPointsShown
        width: root.width
        title: "Your talking points"
        stat: root.briefing.talkingPointsStat
        expanded: root.briefing.talkingPointsExpanded
        onToggled: root.briefing.talkingPointsExpanded = !root.briefing.talkingPointsExpanded
        MvText {
            objectName: "talkingPointsNote"
            visible: root.briefing.talkingPointsNote !== ""
            width: root.width
            text: root.briefing.talkingPointsNote
            color: root.briefing.talkingPointsFromAgenda ? OverlayTheme.timestamp
                                                         : OverlayTheme.textMuted
            font.pixelSize: 11
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.briefing.talkingPoints
            delegate: PrepRow {
                onClicked: root.briefing.toggleTalkingPoint(index)
            }
        }
    }

    OverlayFoldSection {
        objectName: "sharedAgendaSection"
        visible: root.briefing.sharedAgendaShown
        width: root.width
        title: "Shared agenda"
        stat: root.briefing.sharedAgendaStat
        expanded: root.briefing.sharedAgendaExpanded
        onToggled: root.briefing.sharedAgendaExpanded = !root.briefing.sharedAgendaExpanded
        Repeater {
            model: root.briefing.sharedAgenda
            delegate: PrepRow {
                onClicked: root.briefing.toggleAgendaItem(index)
            }
        }
    }

    OverlayFoldSection {
        objectName: "previousMeetingsSection"
        visible: root.briefing.previousMeetingsShown
        width: root.width
        title: "Previous meetings"
        rowSpacing: 9
        stat: root.briefing.previousMeetingsStat
        expanded: root.briefing.previousMeetingsExpanded
        onToggled: root.briefing.previousMeetingsExpanded = !root.briefing.previousMeetingsExpanded
        Repeater {
            model: root.briefing.carryovers
            delegate: Column {
                id: carried
                required property string title
                required property list<string> sources

                objectName: "carryoverRow"
                width: root.width
                spacing: 3
                MvText {
                    width: parent.width
                    text: carried.title
                    color: OverlayTheme.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                Repeater {
                    model: carried.sources
                    delegate: MvText {
                        required property string modelData
                        width: carried.width
                        text: modelData
                        color: OverlayTheme.textMuted
                        font.pointSize: 10.5 * 0.75
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
