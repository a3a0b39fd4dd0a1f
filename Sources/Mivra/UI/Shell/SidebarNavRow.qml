import QtQuick
import Mivra.Shell

// The sidebar row of one section of the window.
SidebarRow {
    id: root

    required property string item

    objectName: "navRow-" + root.item
    title: ShellLogic.sectionTitle(root.item)
    icon: ({ today: "sparkles", home: "video", calendar: "calendar-days",
             actionItems: "list-todo", uploading: "upload", status: "activity" })[root.item] || ""
}
