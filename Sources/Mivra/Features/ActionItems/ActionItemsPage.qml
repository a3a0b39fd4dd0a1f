pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Auth
import Mivra.Contracts
import Mivra.Kit
import Mivra.Models
import Mivra.ActionItems

// The action items board: the header, the five filters, the error line and the board in one
// scrolling column at most 740 wide; the open filter's dropdown and the editor lie over it.
Item {
    id: root

    // The window's services.
    required property APIClient api
    required property AuthManager auth
    required property Navigator navigator
    required property SaveKeeper saveKeeper
    readonly property ActionItemsPageModel boardModel: pageModel
    readonly property real columnWidth: Math.min(740, width)
    readonly property real columnX: (width - columnWidth) / 2
    // The trigger whose dropdown is open.
    property Item openTrigger: null
    // The editor on screen: its card is made anew only when another editor shows.
    readonly property ActionItemEditorModel shownEditor: pageModel.editorOpen ? pageModel.editor
                                                                              : null

    Rectangle {
        anchors.fill: parent
        color: Pelto.canvas
    }

    ListView {
        id: list
        objectName: "boardList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pageModel.content === ActionItemsPageModel.ShowBoard ? pageModel.rows : null
        topMargin: head.height
        // Each card's last row keeps the 20 between cards below it: with it, the last card ends
        // 32 above the end, as the spinner and the empty state do.
        bottomMargin: list.count > 0 ? 12 : 32
        // The whole header is seen whole while the list starts at its top.
        onTopMarginChanged: list.contentY = list.originY - list.topMargin

        // Another filter shows its list from the top, header and filters in view: held there
        // while the rows of the new filter settle (they move the origin as they are laid out),
        // until the user scrolls.
        property bool heldAtTop: false
        function holdAtTop() {
            list.heldAtTop = true
            list.contentY = list.originY - list.topMargin
            topHold.restart()
        }
        onOriginYChanged: if (list.heldAtTop) list.contentY = list.originY - list.topMargin
        onContentHeightChanged: if (list.heldAtTop) list.contentY = list.originY - list.topMargin
        onMovementStarted: list.heldAtTop = false
        Timer {
            id: topHold
            interval: 300
            onTriggered: list.heldAtTop = false
        }
        Connections {
            target: pageModel
            function onFiltersChanged() {
                list.holdAtTop()
            }
        }

        // The board has no current row: one would follow the rows that move, and the next list
        // laid out anew (the view) would scroll to it instead of starting at the top. Rows changed
        // in place are laid out before the next frame; only a current row set by a new model is
        // cleared (clearing lays the list out at once).
        Connections {
            target: pageModel.rows
            function onChangedInPlace() {
                if (list.currentIndex !== -1)
                    list.currentIndex = -1;
            }
        }

        delegate: BoardEntry {
            width: list.width
            columnX: root.columnX + 28
            columnWidth: root.columnWidth - 56
            board: pageModel
        }

        Column {
            id: head
            objectName: "boardHead"
            parent: list.contentItem
            // Above the first row wherever the list puts it: rows changed in place above the
            // ones shown move the list's origin, and the header must move with it.
            y: list.originY - head.height
            x: root.columnX + 28
            width: root.columnWidth - 56
            topPadding: 24
            spacing: 0

            BoardHeader {
                width: head.width
                savingShown: pageModel.savingCount > 0
                onCreateClicked: pageModel.openCreate("")
            }
            Item { width: 1; height: 20 }
            BoardFilters {
                id: filters
                objectName: "boardFilters"
                width: head.width
                board: pageModel
                onTriggerOpened: trigger => root.openTrigger = trigger
            }
            Item { width: 1; height: 16 }
            Rectangle {
                objectName: "boardError"
                visible: pageModel.error !== ""
                width: head.width
                height: visible ? errorText.implicitHeight + 24 : 0
                radius: 16
                color: MvPalette.red50
                border.color: MvPalette.red200
                MvText {
                    id: errorText
                    x: 16
                    y: 12
                    width: parent.width - 32
                    text: pageModel.error
                    wrapMode: Text.Wrap
                    color: MvPalette.red700
                    font.pointSize: 13 * 0.75
                }
            }
            Item { width: 1; height: pageModel.error !== "" ? 16 : 0 }
            // Saves of closed editors that failed, each with Retry and Discard.
            Repeater {
                model: pageModel.unsavedEdits
                delegate: UnsavedEditRow {
                    required property string key
                    required property string title
                    required property string detail
                    required property bool current
                    objectName: "unsaved-" + key
                    width: head.width
                    itemTitle: title
                    reason: detail
                    retrying: current
                    onRetryClicked: pageModel.retryUnsaved(key)
                    onDiscardClicked: pageModel.discardUnsaved(key)
                    onOpenClicked: pageModel.openUnsaved(key)
                }
            }
            Item {
                objectName: "boardSpinner"
                visible: pageModel.content === ActionItemsPageModel.ShowSpinner
                width: head.width
                height: visible ? 80 + boardSpinnerArc.height + 80 : 0
                MvSpinner {
                    size: MvControlSize.regularSpinner
                    id: boardSpinnerArc
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 80
                    running: parent.visible
                }
            }
            BoardEmptyState {
                objectName: "boardEmpty"
                visible: pageModel.content === ActionItemsPageModel.ShowEmpty
                width: head.width
                height: visible ? implicitHeight : 0
            }
        }
    }

    // The open dropdown: a click anywhere outside it closes it (also on the triggers), and so
    // does Escape, wherever the keyboard is.
    Shortcut {
        sequence: "Escape"
        enabled: pageModel.openFilter !== ActionItemsPageModel.NoFilter
        onActivated: pageModel.closeFilter()
    }
    MouseArea {
        objectName: "dropdownBackdrop"
        anchors.fill: parent
        visible: pageModel.openFilter !== ActionItemsPageModel.NoFilter
        onClicked: pageModel.closeFilter()
    }
    Repeater {
        model: pageModel.openFilter !== ActionItemsPageModel.NoFilter && root.openTrigger ? 1 : 0
        delegate: Rectangle {
            id: panel
            objectName: "filterDropdown"
            // Under its trigger, following the trigger as the row wraps or the column scrolls.
            readonly property point at: {
                const trigger = root.openTrigger;
                if (!trigger)
                    return Qt.point(0, 0);
                void [trigger.x, trigger.y, trigger.height, list.contentY, root.width];
                return trigger.mapToItem(root, 0, trigger.height);
            }
            x: pageModel.dropdownX(root.width, at.x)
            y: at.y + 4
            width: 320
            height: options.y + options.height + 6
            radius: 8
            color: "white"
            border.color: MvPalette.gray200
            SoftShadow {
                anchors.fill: parent
                z: -1
                radius: 8
                blur: 8
                offsetY: 4
            }
            // The meetings scroll under a fixed "All"; the other lists show whole.
            readonly property bool meetings: pageModel.openFilter === ActionItemsPageModel.MeetingFilter
            FilterOptionRow {
                id: allMeetings
                objectName: panel.meetings ? "option-All" : ""
                x: 6
                y: 6
                width: parent.width - 12
                visible: panel.meetings
                height: visible ? implicitHeight : 0
                label: qsTr("All")
                isSelected: pageModel.meetingFilter.length === 0
                onClicked: pageModel.chooseOption("")
            }
            ListView {
                id: options
                objectName: "filterOptionList"
                x: 6
                // Below the meetings' fixed "All", the panel's 2 apart.
                y: panel.meetings ? allMeetings.y + allMeetings.height + (options.count > 0 ? 2 : 0) : 6
                width: parent.width - 12
                // The other lists show whole as far as the page's bottom (12 above it), and
                // scroll past that: a workspace of many people keeps every one in reach.
                height: Math.max(0, Math.min(panel.meetings ? Math.min(contentHeight, 300) : contentHeight,
                                             root.height - 12 - 6 - panel.y - options.y))
                clip: true
                spacing: 2
                boundsBehavior: Flickable.StopAtBounds
                model: pageModel.filterOptions
                delegate: FilterOptionRow {
                    required property string key
                    required property string title
                    required property bool current
                    objectName: "option-" + title
                    width: options.width
                    label: title
                    isSelected: current
                    onClicked: pageModel.chooseOption(key)
                }
            }
        }
    }

    // The editor over a dimmed board; a click beside the card or Escape closes it. Each opened
    // item, and each new one, gets a card of its own (its fields at the top, or at its assignee);
    // an item changed under an open card (a split, a refresh) keeps that card.
    Repeater {
        model: root.shownEditor ? [root.shownEditor] : []
        delegate: Item {
            id: sheet
            required property ActionItemEditorModel modelData
            anchors.fill: parent
            DimLayer {
                objectName: "editorBackdrop"
                anchors.fill: parent
                onClicked: pageModel.closeEditor()
            }
            ActionItemEditor {
                anchors.centerIn: parent
                editor: sheet.modelData
                maxHeight: root.height - 40
                onCloseRequested: pageModel.closeEditor()
            }
        }
    }

    // Declared last, so it goes after the views that read it.
    ActionItemsPageModel {
        id: pageModel
        api: root.api
        auth: root.auth
        navigator: root.navigator
        saveKeeper: root.saveKeeper
        active: true
        onOpenFilterChanged: if (pageModel.openFilter === ActionItemsPageModel.NoFilter)
                                 root.openTrigger = null
    }
}
