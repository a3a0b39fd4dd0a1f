pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.ActionItems

// The five filter triggers on one line at the row's leading edge. When they do not all fit, the
// widest give way first: every trigger is held to one common width, chosen so that the five fill
// the row, and a held trigger elides its label.
Item {
    id: root

    required property ActionItemsPageModel board
    signal triggerOpened(Item trigger)

    implicitHeight: triggers.implicitHeight
    height: triggers.implicitHeight

    // Each trigger's own width, in order (0 for one not made yet).
    property list<real> naturals: []
    function note(index: int, natural: real) {
        const widths = Array.from(root.naturals);
        while (widths.length < index)
            widths.push(0);
        widths[index] = natural;
        root.naturals = widths;
    }
    // The common width the triggers are held to: the narrower ones keep theirs, the rest share
    // what is left.
    readonly property real held: {
        const widths = Array.from(root.naturals).filter(w => w > 0).sort((a, b) => a - b);
        let room = root.width - triggers.spacing * Math.max(0, repeater.count - 1);
        for (let i = 0; i < widths.length; ++i) {
            const share = room / (widths.length - i);
            if (widths[i] > share)
                return Math.max(0, share);
            room -= widths[i];
        }
        return Number.POSITIVE_INFINITY;
    }

    Row {
        id: triggers
        spacing: 8

        Repeater {
            id: repeater
            model: [
                { filter: ActionItemsPageModel.MeetingFilter, name: "meetingTrigger" },
                { filter: ActionItemsPageModel.AssigneeFilter, name: "assigneeTrigger" },
                { filter: ActionItemsPageModel.OwnerFilter, name: "ownerTrigger" },
                { filter: ActionItemsPageModel.StatusFilter, name: "statusTrigger" },
                { filter: ActionItemsPageModel.ViewFilter, name: "viewTrigger" }
            ]
            delegate: FilterPickerTrigger {
                id: trigger
                required property var modelData
                required property int index
                readonly property int filter: modelData.filter
                readonly property bool allTasks: root.board.boardView === ActionItemsPageModel.AllTasks
                objectName: modelData.name
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.held)
                onImplicitWidthChanged: root.note(trigger.index, trigger.implicitWidth)
                Component.onCompleted: root.note(trigger.index, trigger.implicitWidth)
                isOpen: root.board.openFilter === trigger.filter
                iconName: {
                    switch (trigger.filter) {
                    case ActionItemsPageModel.MeetingFilter: return "calendar-days";
                    case ActionItemsPageModel.StatusFilter: return "circle";
                    case ActionItemsPageModel.ViewFilter: return trigger.allTasks ? "list" : "list-todo";
                    default: return "user";
                    }
                }
                label: {
                    switch (trigger.filter) {
                    case ActionItemsPageModel.MeetingFilter: return root.board.meetingFilterLabel;
                    case ActionItemsPageModel.AssigneeFilter: return root.board.assigneeFilterLabel;
                    case ActionItemsPageModel.OwnerFilter: return root.board.ownerFilterLabel;
                    case ActionItemsPageModel.StatusFilter: return root.board.statusFilterLabel;
                    default: return trigger.allTasks ? qsTr("All tasks") : qsTr("By meeting");
                    }
                }
                onClicked: {
                    root.board.toggleFilter(trigger.filter);
                    if (root.board.openFilter === trigger.filter)
                        root.triggerOpened(trigger);
                }
            }
        }
    }
}
