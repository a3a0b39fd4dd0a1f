import QtQuick
import Mivra.Kit
import Mivra.Shell

// A sidebar row with its own icon and title, an optional tint for the icon and an optional count.
SidebarRow {
    id: root

    property color tint: "transparent"

    iconColor: root.tint.a > 0 ? root.tint
               : root.isActive ? MvPalette.blue600 : root.hovering ? MvPalette.gray600 : MvPalette.gray500
    helpText: ShellLogic.actionRowHelp(root.title, root.badge)
}
