import QtQuick
import Mivra.App
import Mivra.Shell

// The sidebar row of one section of the window.
SidebarRow {
    id: root

    // A `Section.Value`.
    required property int section

    title: ShellLogic.sectionTitle(root.section)
    iconName: ({ [Section.Today]: "sparkles", [Section.Home]: "video",
             [Section.Calendar]: "calendar-days", [Section.ActionItems]: "list-todo",
             [Section.Uploading]: "upload", [Section.Status]: "activity" })[root.section] || ""
}
