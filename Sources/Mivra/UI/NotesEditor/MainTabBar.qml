import QtQuick
import Mivra.Kit
import Mivra.NotesEditor

// The bar over the meeting page's left pane: the "Notes" and "Summary" tabs and, on the notes,
// the document's save status and its scope picker, above a thin line across the width.
Column {
    id: root

    property int tab: MeetingTab.Summary
    required property NotesScopeModel notes

    signal tabRequested(int tab)

    Item {
        id: bar
        // The tabs, a flexible space with the default spacing on each side, the status and the
        // picker; in a column too narrow for them all (the live screen's at a small window) the
        // status and the picker take a line of their own above the tabs, still at the trailing
        // edge.
        readonly property bool stacked: notesSide.visible && tabs.width + sideSpace.gap + notesSide.width > root.width
        width: root.width
        height: bar.stacked ? notesSide.height + tabs.height
                            : Math.max(tabs.height, notesSide.visible ? notesSide.height : 0)

        MvFlexibleSpace { id: sideSpace; spacing: 8 }
        Row {
            id: tabs
            anchors.bottom: parent.bottom
            spacing: 32

            MainTabButton {
                objectName: "notesTabButton"
                title: "Notes"
                selected: root.tab === MeetingTab.Notes
                onClicked: root.tabRequested(MeetingTab.Notes)
            }

            MainTabButton {
                objectName: "summaryTabButton"
                title: "Summary"
                selected: root.tab === MeetingTab.Summary
                onClicked: root.tabRequested(MeetingTab.Summary)
            }
        }

        Item {
            id: notesSide
            objectName: "notesBarSide"
            anchors.right: parent.right
            y: bar.stacked ? 0 : bar.height - notesSide.height
            visible: root.tab === MeetingTab.Notes
            width: (saveStatus.visible ? saveStatus.width + 8 : 0) + picker.width
            height: Math.max(saveStatus.visible ? saveStatus.height + 12 : 0, picker.height + 8)

            MvText {
                id: saveStatus
                objectName: "saveStatus"
                y: notesSide.height - height - 12
                visible: root.notes.saveStatusText !== ""
                text: root.notes.saveStatusText
                color: root.notes.saveFailed ? Pelto.red : MvPalette.gray400
                font.pixelSize: 12
            }

            NotesScopePicker {
                id: picker
                objectName: "scopePicker"
                x: notesSide.width - width
                y: notesSide.height - height - 8
                notes: root.notes
            }
        }
    }

    Rectangle {
        width: root.width
        height: 1
        color: MvPalette.gray100
    }
}
