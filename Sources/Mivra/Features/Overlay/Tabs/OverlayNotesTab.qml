pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Mivra.Kit
import Mivra.Overlay

// The live notes tab: a listening state until the notes hold something, then the status row and
// the notes' sections of bullets (actions with a check, owners after the text). Nothing here acts.
Item {
    id: root

    required property OverlayNotesModel model

    Column {
        objectName: "notesListening"
        visible: !root.model.hasContent
        anchors.centerIn: parent
        width: Math.min(320, parent.width - 28)
        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            radius: 22
            color: OverlayTheme.field
            Lucide {
                anchors.centerIn: parent
                name: root.model.generating ? "audio-lines" : "sparkles"
                size: 19
                color: MvPalette.blue400
            }
        }
        MvText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model.generating ? "Preparing live summary…" : "Listening for the conversation"
            color: OverlayTheme.textPrimary
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        MvSpacedText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "AI notes and action items appear after the first minute of talking, then stay up to date."
            color: OverlayTheme.textSecondary
            font.pixelSize: 12
            wrapMode: Text.Wrap
            lineSpacing: 3
        }
    }

    // As tall as its tallest item and 9 more above and below.
    Row {
        id: status
        objectName: "notesStatusRow"
        visible: root.model.hasContent
        width: parent.width
        leftPadding: 14
        rightPadding: 14
        topPadding: 9
        bottomPadding: 9
        spacing: 7

        // The mini spinner.
        MvSpinner {
            size: MvControlSize.miniSpinner
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.generating
            running: visible
            color: OverlayTheme.textSecondary
        }
        Lucide {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.model.generating
            name: "sparkles"
            size: 12
            color: MvPalette.blue400
        }
        MvText {
            objectName: "notesStatus"
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.statusText
            color: OverlayTheme.textSecondary
            font.pointSize: 11.5 * 0.75
        }
    }
    Rectangle {
        id: hairline
        visible: root.model.hasContent
        anchors.top: status.bottom
        width: parent.width
        height: 1
        color: OverlayTheme.hairline
    }

    ListView {
        id: list
        objectName: "notesList"
        visible: root.model.hasContent
        anchors.top: hairline.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        topMargin: 14
        bottomMargin: 14 + 24
        boundsBehavior: Flickable.StopAtBounds
        model: root.model
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

        delegate: Item {
            id: entry
            required property int kind
            required property string text
            required property bool isAction
            required property string ownerSuffix
            required property bool spaced
            required property string richText

            readonly property bool heading: entry.kind === OverlayNotesModel.Heading

            // Sections stand 16 apart; a section's rows 7 apart and 7 under its heading.
            readonly property int gapAbove: entry.heading ? (entry.spaced ? 16 : 0) : 7

            x: 14
            width: list.width - 28
            height: entry.gapAbove
                    + (entry.heading ? headingText.implicitHeight : bulletText.implicitHeight)

            MvText {
                id: headingText
                objectName: "notesHeading"
                visible: entry.heading
                y: entry.gapAbove
                width: parent.width
                text: entry.text
                color: OverlayTheme.textPrimary
                font.pointSize: 12.5 * 0.75
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Lucide {
                visible: !entry.heading && entry.isAction
                y: entry.gapAbove + 3
                name: "circle-check"
                size: 12
                color: MvPalette.blue400
            }
            Rectangle {
                visible: !entry.heading && !entry.isAction
                y: entry.gapAbove + 7
                width: 4
                height: 4
                radius: 2
                color: OverlayTheme.textMuted
            }
            // The bullet and its owner as one run, escaped by the model with its spaces and line
            // breaks kept; 8 px after its marker.
            MvSpacedText {
                id: bulletText
                objectName: "bulletText"
                visible: !entry.heading
                x: entry.isAction ? 20 : 12
                y: entry.gapAbove
                width: parent.width - x
                textFormat: Text.RichText
                html: entry.richText
                color: OverlayTheme.textSecondary
                font.pointSize: 12.5 * 0.75
                wrapMode: Text.Wrap
                lineSpacing: 3
            }
        }
    }
}
