pragma ComponentBehavior: Bound

import QtQuick
import Mivra.Kit
import Mivra.ActionItems

// The five filter triggers at the row's leading edge; they wrap onto a second line when narrow.
Flow {
    id: root

    required property ActionItemsPageModel board
    signal triggerOpened(Item trigger)

    spacing: 8

    Repeater {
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
            readonly property int filter: modelData.filter
            readonly property bool allTasks: root.board.boardView === ActionItemsPageModel.AllTasks
            objectName: modelData.name
            width: Math.min(implicitWidth, root.width)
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
